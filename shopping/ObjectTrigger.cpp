/*
 * Turns the mother's enter and leave into one animator bool on this object. Release and Drop are
 * independent of the volume and only lower parameters on her own animator, which other components
 * raise.
 */
#include "shopping/ObjectTrigger.h"
#include "platform/core/Log.h"

#include "platform/core/SceneObject.h"
#include "shopping/ShoppingHelpers.h"

namespace errands {

void ObjectTrigger::setOpen(bool open) {
    // Looked up on each call, so a missing animator surfaces as an exception naming this object
    // when she enters or leaves.
    Animator* animator = object().getComponent<Animator>();
    if (!animator) {
        throw MissingReference("the fixture " + inQuotes(object().path()) + " has no Animator");
    }
    animator->setBool("Open", open);
}

void ObjectTrigger::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        setOpen(true);
    }
}

void ObjectTrigger::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Player")) {
        setOpen(false);
    }
}

void ObjectTrigger::Release() {
    animatorOf(Player).setBool("Pick", false);
}

void ObjectTrigger::Drop() {
    animatorOf(Player).setBool("Drop", false);
}

void ObjectTrigger::describe(TypeBuilder<ObjectTrigger>& t) {
    t.field("Doors", &ObjectTrigger::Doors)
        .field("Player", &ObjectTrigger::Player)
        .op("Release", &ObjectTrigger::Release)
        .op("Drop", &ObjectTrigger::Drop);
}

} // namespace errands
