#pragma once

namespace errands {
class TypeRegistry;
// Registers the scene-file names of the shopping components (carrying, trolley, bill, ATM, shops).
void registerShoppingTypes(TypeRegistry& registry);
} // namespace errands
