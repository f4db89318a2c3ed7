/*
 * Answers the player's entry into the trigger with the scene's event at once and the panel after a
 * delay.
 */
#include "player/BallPurchase.h"

#include "platform/core/SceneObject.h"

namespace errands {

void BallPurchase::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) {
        return;
    }
    OnEnter.invoke();
    startTask("WaitBallPnalShow", WaitBallPnalShow());
}

Task BallPurchase::WaitBallPnalShow() {
    co_await waitSeconds(kPanelDelay);
    ballPnal->setActive(true);
}

void BallPurchase::SetPlayerPositionAndRotation(Ref<SceneObject> ChildrenPosition) {
    // The identity rotation lasts only until the local rotation is set below. The child ends up
    // facing as the marker does in the world only if their parents are turned alike.
    childPostion->setPositionAndRotation(ChildrenPosition->position(), Quat::identity());
    // The marker's local rotation is copied, not its world rotation.
    childPostion->setLocalRotation(ChildrenPosition->localRotation());
}

void BallPurchase::describe(TypeBuilder<BallPurchase>& t) {
    t.field("ballPnal", &BallPurchase::ballPnal)
        .field("childPostion", &BallPurchase::childPostion)
        .field("OnEnter", &BallPurchase::OnEnter)
        .op("SetPlayerPositionAndRotation", &BallPurchase::SetPlayerPositionAndRotation);
}

} // namespace errands
