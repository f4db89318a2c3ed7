/*
 * Entering and leaving the volume only show and hide the button's object, while Pick swaps the two
 * objects at once and raises an animator bool that stays up until Release lowers it.
 */
#include "shopping/BottlePickerTrigger.h"

#include "platform/core/SceneObject.h"
#include "shopping/ShoppingHelpers.h"

namespace errands {

void BottlePickerTrigger::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        PickButton->object().setActive(true);
    }
}

void BottlePickerTrigger::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Player")) {
        PickButton->object().setActive(false);
    }
}

void BottlePickerTrigger::Pick() {
    // The swap does not wait for the animation. Each step sets a fixed state instead of toggling,
    // so a repeated call ends in the same result.
    PickObj->setActive(true);
    DropObject->setActive(false);
    animatorOf(Player).setBool("Pick", true);
}

void BottlePickerTrigger::Release() {
    animatorOf(Player).setBool("Pick", false);
}

void BottlePickerTrigger::describe(TypeBuilder<BottlePickerTrigger>& t) {
    t.field("PickObj", &BottlePickerTrigger::PickObj)
        .field("DropObject", &BottlePickerTrigger::DropObject)
        .field("PickButton", &BottlePickerTrigger::PickButton)
        .field("Player", &BottlePickerTrigger::Player)
        .op("Pick", &BottlePickerTrigger::Pick)
        .op("Release", &BottlePickerTrigger::Release);
}

} // namespace errands
