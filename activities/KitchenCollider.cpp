/*
 * Switches off the object in Partical when a collider tagged "Player" enters; nothing here
 * switches it on again.
 */
#include "activities/KitchenCollider.h"

#include "platform/core/SceneObject.h"

namespace errands {

void KitchenCollider::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        Partical->setActive(false);
    }
}

void KitchenCollider::describe(TypeBuilder<KitchenCollider>& t) {
    t.field("Partical", &KitchenCollider::Partical);
}

} // namespace errands
