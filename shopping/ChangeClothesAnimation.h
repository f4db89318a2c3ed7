#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/ParticleEffect.h"

#include <cstdint>
#include <vector>

namespace errands {

class ClothesManager;

// On the object whose animator plays the clothes change: a particle burst per change, the animator's
// "ChangeClothes" switch, and the swap and a random feedback effect when the clip reaches its change point.
// The clip calls ChangeClothes at the change point and Disabled at its end.
class ChangeClothesAnimation : public Component {
public:
    // Template of the burst; a copy is made for every change.
    Ref<SceneObject> Particles;
    // Each one's object also has an audio source.
    std::vector<Ref<ParticleEffect>> FeedBack;
    Ref<ClothesManager> clothesManager;

    void UpdateClothes(std::int32_t Material);
    void ChangeClothes();
    void Disabled();

    static void describe(TypeBuilder<ChangeClothesAnimation>& t);

protected:
    void start() override;

private:
    Ref<Animator> anim;
    // Only the change in progress is remembered: a later choice before the change point replaces it.
    std::int32_t r = 0;
};

} // namespace errands
