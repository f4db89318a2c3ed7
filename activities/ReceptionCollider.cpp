/*
 * Invokes OnEnter when a collider tagged "Player" enters; coming back in fires it again, as no
 * visit is remembered.
 */
#include "activities/ReceptionCollider.h"

#include "platform/core/SceneObject.h"

namespace errands {

void ReceptionCollider::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        OnEnter.invoke();
    }
}

void ReceptionCollider::describe(TypeBuilder<ReceptionCollider>& t) {
    t.field("OnEnter", &ReceptionCollider::OnEnter);
}

} // namespace errands
