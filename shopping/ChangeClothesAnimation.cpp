/*
 * Plays an outfit change in separate steps. UpdateClothes spawns the burst, raises the animator
 * bool and stores the material index; ChangeClothes later hands that index to the clothes manager
 * and plays one random feedback effect with its sound; Disabled lowers the bool again. The stored
 * index is the only link between the first two, so UpdateClothes has to run first.
 */
#include "shopping/ChangeClothesAnimation.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "shopping/ClothesManager.h"

namespace errands {

void ChangeClothesAnimation::start() {
    anim = object().getComponent<Animator>();
}

void ChangeClothesAnimation::UpdateClothes(std::int32_t Material) {
    // One unit along the world z axis, whatever way this object faces.
    engine().instantiate(*Particles, object().position() + Vec3{0, 0, 1}, object().rotation());
    anim->setBool("ChangeClothes", true);
    r = Material;
}

void ChangeClothesAnimation::ChangeClothes() {
    // The outfit is swapped before the feedback list is looked at, so an empty list costs only the
    // effect and not the change.
    clothesManager->ChangeMaterials(r);
    if (FeedBack.empty()) {
        Log::error(identify() + ": ChangeClothes: no feedback effects to play");
        return;
    }
    const int k = engine().random().range(0, static_cast<int>(FeedBack.size()));
    ParticleEffect& effect = *FeedBack[static_cast<std::size_t>(k)];
    effect.play();
    auto* sound = effect.object().getComponent<AudioSource>();
    if (!sound) {
        // By now the outfit has changed and the effect has been started; only the sound is lost.
        throw MissingReference("the feedback effect " + inQuotes(effect.object().path()) + " has no AudioSource");
    }
    sound->play();
}

void ChangeClothesAnimation::Disabled() {
    anim->setBool("ChangeClothes", false);
}

void ChangeClothesAnimation::describe(TypeBuilder<ChangeClothesAnimation>& t) {
    t.field("Particles", &ChangeClothesAnimation::Particles)
        .field("FeedBack", &ChangeClothesAnimation::FeedBack)
        .field("clothesManager", &ChangeClothesAnimation::clothesManager)
        .op("UpdateClothes", &ChangeClothesAnimation::UpdateClothes)
        .op("ChangeClothes", &ChangeClothesAnimation::ChangeClothes)
        .op("Disabled", &ChangeClothesAnimation::Disabled);
}

} // namespace errands
