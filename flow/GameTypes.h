#pragma once

namespace errands {
class TypeRegistry;
// Registers every component of the engine and the game under its scene-file name; the app and the tests call it
// once.
void registerGameTypes(TypeRegistry& registry);
} // namespace errands
