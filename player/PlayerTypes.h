#pragma once

namespace errands {
class TypeRegistry;
// Registers the scene-file names of the player folder's components (the mother, the car, the props).
void registerPlayerTypes(TypeRegistry& registry);
} // namespace errands
