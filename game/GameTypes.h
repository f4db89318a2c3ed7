#pragma once

namespace errands {
class TypeRegistry;
// Registers every component of the engine and the game under its scene-file name, and fills in the hooks through
// which a lower game folder calls a higher one; the app and the tests call it once.
void registerGameTypes(TypeRegistry& registry);
} // namespace errands
