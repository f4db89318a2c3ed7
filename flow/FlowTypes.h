#pragma once

namespace errands {
class TypeRegistry;
// Registers the flow's components (progress, the gameplay controller, the timer, sound, front-end scenes) under
// their scene-file names.
void registerFlowTypes(TypeRegistry& registry);
} // namespace errands
