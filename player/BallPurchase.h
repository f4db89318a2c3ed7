#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// The sports shop's entrance.
// On its trigger zone: every time the mother walks in it runs the scene's entry actions and shows the
// ball selection panel a second later.
class BallPurchase : public Component {
public:
    static constexpr float kPanelDelay = 1;

    Ref<SceneObject> ballPnal;
    Ref<SceneObject> childPostion;
    SceneEvent OnEnter;

    // Puts the child at the marker; an action for scene events.
    void SetPlayerPositionAndRotation(Ref<SceneObject> ChildrenPosition);

    static void describe(TypeBuilder<BallPurchase>& t);

protected:
    void onTriggerEnter(Collider& other) override;

private:
    Task WaitBallPnalShow();
};

} // namespace errands
