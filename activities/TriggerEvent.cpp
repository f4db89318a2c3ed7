/*
 * Invokes Triggerevent when a collider tagged "Player" or "car" enters; other visitors are
 * ignored, and a repeated entry fires it again.
 */
#include "activities/TriggerEvent.h"

#include "platform/core/SceneObject.h"

namespace errands {

void TriggerEvent::onTriggerEnter(Collider& other) {
    const SceneObject& visitor = other.object();
    if (visitor.compareTag("Player") || visitor.compareTag("car")) {
        Triggerevent.invoke();
    }
}

void TriggerEvent::describe(TypeBuilder<TriggerEvent>& t) {
    t.field("Triggerevent", &TriggerEvent::Triggerevent);
}

} // namespace errands
