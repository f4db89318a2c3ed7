/*
 * Ties each shopping component class to the name under which scene files refer to it.
 */
#include "shopping/ShoppingTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shopping/ATMPinHint.h"
#include "shopping/ATMTrigger.h"
#include "shopping/Amount_ATMPnal.h"
#include "shopping/BillEntryCheck.h"
#include "shopping/BillPnalShow.h"
#include "shopping/BooksController.h"
#include "shopping/BottlePickerTrigger.h"
#include "shopping/ChangeClothesAnimation.h"
#include "shopping/ClothesManager.h"
#include "shopping/Itoms.h"
#include "shopping/ItomsTrigger.h"
#include "shopping/ObjectTrigger.h"
#include "shopping/TrollyColliders.h"

namespace errands {

// The strings are the contract with the scenes, odd spellings such as TrollyColliders included: a
// changed string no longer matches scenes that use the old one. KeypadEntry is not listed, since
// it has no describe of its own and serves as a shared base.
void registerShoppingTypes(TypeRegistry& registry) {
    registry.add<ItomsTrigger>("ItomsTrigger");
    registry.add<Itoms>("Itoms");
    registry.add<BottlePickerTrigger>("BottlePickerTrigger");
    registry.add<ObjectTrigger>("ObjectTrigger");
    registry.add<TrollyColliders>("TrollyColliders");
    registry.add<BillPnalShow>("BillPnalShow");
    registry.add<BillEntryCheck>("BillEntryCheck");
    registry.add<ATMTrigger>("ATMTrigger");
    registry.add<Amount_ATMPnal>("Amount_ATMPnal");
    registry.add<ATMPinHint>("ATMPinHint");
    registry.add<ClothesManager>("ClothesManager");
    registry.add<ChangeClothesAnimation>("ChangeClothesAnimation");
    registry.add<BooksController>("BooksController");
}

} // namespace errands
