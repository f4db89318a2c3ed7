/*
 * Ties component types to the names that scene files use for them, all in the one registry passed
 * in, some by adding them here and others by handing the registry to a subsystem's own function.
 */
#include "platform/modules/EngineTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Renderers.h"
#include "platform/model/ModelRenderer.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/FollowCamera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiElements.h"

namespace errands {

void registerPlatformTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
    registry.add<Camera>("Camera");
    registry.add<FollowCamera>("FollowCamera");
    registry.add<Animator>("Animator");
    registry.add<JointAttachment>("JointAttachment");
    registry.add<CutscenePlayer>("CutscenePlayer");
    registry.add<AudioSource>("AudioSource");
    registry.add<ParticleEffect>("ParticleEffect");
    registerRendererTypes(registry);
    registerPhysicsTypes(registry);
    // This also adds the "model" object source and the clip readers, which live outside the
    // registry, so it must run before scenes that use them.
    registerModelTypes(registry);
    registerNavigationTypes(registry);
}

} // namespace errands
