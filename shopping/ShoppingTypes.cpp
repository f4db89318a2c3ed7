#include "shopping/ShoppingTypes.h"

#include "platform/TypeRegistry.h"

namespace errands {

void registerShoppingTypes(TypeRegistry& registry) { (void)registry; }

} // namespace errands
