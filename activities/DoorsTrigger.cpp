/*
 * Sets the animator's "Open" flag when a collider tagged "Player" or "Children" enters and clears
 * it when one leaves; other visitors are ignored. The animator is taken from the same object in
 * start, which replaces whatever the field held before.
 */
#include "activities/DoorsTrigger.h"

#include "platform/core/SceneObject.h"

namespace errands {

namespace {
bool opensTheDoor(const SceneObject& visitor) {
    return visitor.compareTag("Player") || visitor.compareTag("Children");
}
} // namespace

void DoorsTrigger::start() {
    anim = Ref<Animator>(object().getComponent<Animator>());
}

void DoorsTrigger::onTriggerEnter(Collider& other) {
    if (opensTheDoor(other.object())) {
        anim->setBool("Open", true);
    }
}

void DoorsTrigger::onTriggerLeave(Collider& other) {
    if (opensTheDoor(other.object())) {
        anim->setBool("Open", false);
    }
}

void DoorsTrigger::describe(TypeBuilder<DoorsTrigger>& t) {
    t.field("anim", &DoorsTrigger::anim);
}

} // namespace errands
