#pragma once

namespace errands {

class TypeRegistry;

// Registers the component types of every headless subsystem (UI, cameras and renderers, animation, audio,
// physics) so that scene files can name them. Call once before loading scenes; registering again is harmless.
void registerPlatformTypes(TypeRegistry& registry);

} // namespace errands
