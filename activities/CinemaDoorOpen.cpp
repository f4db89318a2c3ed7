/*
 * Enables the door's animator when a collider tagged "Player" enters; leaving is not handled, so
 * the animator stays enabled.
 */
#include "activities/CinemaDoorOpen.h"

#include "platform/core/SceneObject.h"

namespace errands {

void CinemaDoorOpen::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        DoorOpenAnimator->setEnabled(true);
    }
}

void CinemaDoorOpen::describe(TypeBuilder<CinemaDoorOpen>& t) {
    t.field("DoorOpenAnimator", &CinemaDoorOpen::DoorOpenAnimator);
}

} // namespace errands
