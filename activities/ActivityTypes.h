#pragma once

namespace errands {
class TypeRegistry;
// Registers the scene-file names of the activities' components (sequencer, waypoints, cutscenes, dialogue, zones).
void registerActivityTypes(TypeRegistry& registry);
} // namespace errands
