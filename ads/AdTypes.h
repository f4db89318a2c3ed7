#pragma once

namespace errands {
class TypeRegistry;
// Registers the advertising components under their scene-file names.
void registerAdTypes(TypeRegistry& registry);
} // namespace errands
