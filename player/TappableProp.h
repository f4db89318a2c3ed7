#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Renderers.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace errands {

// What the three tappable props share: a tap on the prop's collider, by a player standing near it, switches the
// prop between open and closed and plays the matching animator state. There is no lock while an animation plays.
// While the pointer is over the prop and she is near enough to tap it, the prop lights up (its shapes and their
// children's drawn brighter), so a player can tell it reacts to a click.
class TappableProp : public Component {
public:
    // A tap counts only from below this distance between the player and the prop.
    static constexpr float kReach = 15.0f;

    bool open = false;
    Ref<SceneObject> Player;

    bool isLit() const { return !lit_.empty(); }

protected:
    TappableProp(const char* openState, const char* closeState) : openState_(openState), closeState_(closeState) {}
    // Each prop keeps its animator under its own field name.
    virtual Ref<Animator>& propAnimator() = 0;

    template <class T> static void describeShared(TypeBuilder<T>& t) {
        t.field("open", &TappableProp::open).field("Player", &TappableProp::Player);
    }

    void start() override;
    void update() override;
    void onDisable() override;
    void onPointerOver() override;

private:
    void light();
    void unlight();

    Task opening();
    Task closing();

    const char* openState_;
    const char* closeState_;
    std::vector<std::pair<Ref<MeshRenderer>, Color>> lit_; // each lit shape and its own colour
    std::uint64_t overFrame_ = 0;                          // the last frame the pointer was over it
};

} // namespace errands
