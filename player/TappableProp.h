#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// What the three tappable props share: a tap on the prop's collider, by a player standing near it, switches the
// prop between open and closed and plays the matching animator state. There is no lock while an animation plays.
class TappableProp : public Component {
public:
    // A tap counts only from below this distance between the player and the prop.
    static constexpr float kReach = 15.0f;

    bool open = false;
    Ref<SceneObject> Player;

protected:
    TappableProp(const char* openState, const char* closeState) : openState_(openState), closeState_(closeState) {}
    // Each prop keeps its animator under its own field name.
    virtual Ref<Animator>& propAnimator() = 0;

    template <class T> static void describeShared(TypeBuilder<T>& t) {
        t.field("open", &TappableProp::open).field("Player", &TappableProp::Player);
    }

    void start() override;
    void onPointerOver() override;

private:
    Task opening();
    Task closing();

    const char* openState_;
    const char* closeState_;
};

} // namespace errands
