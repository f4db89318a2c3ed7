/*
 * Switches the panels of the PIN stage: a Player collider entering or leaving shows or hides the
 * entry panel, and Enter compares the typed label with the password. A match starts a delayed task
 * that opens the amount panel; a mismatch swaps to the wrong-PIN panel at once, and that panel's
 * OK swaps back.
 */
#include "shopping/ATMTrigger.h"

#include "platform/core/SceneObject.h"

namespace errands {

void ATMTrigger::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        ATMPanel->setActive(true);
    }
}

void ATMTrigger::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Player")) {
        ATMPanel->setActive(false);
    }
}

// The comparison is on text, so an extra leading zero makes a different entry.
void ATMTrigger::EnterClick() {
    // The entry stays as typed either way.
    if (txt->text == Password) {
        startTask("ATM", ATM());
    } else {
        WrongPasswordPnal->setActive(true);
        ATMPanel->setActive(false);
    }
}

void ATMTrigger::CancelButton() {
    ClearButton();
}

void ATMTrigger::Passwordpnal_Okbtn() {
    WrongPasswordPnal->setActive(false);
    ATMPanel->setActive(true);
}

Task ATMTrigger::ATM() {
    // The entry panel stays up during this second.
    co_await waitSeconds(1);
    AmontPnal->setActive(true);
    ATMPanel->setActive(false);
}

void ATMTrigger::describe(TypeBuilder<ATMTrigger>& t) {
    describeShared(t);
    t.field("ATMPanel", &ATMTrigger::ATMPanel)
        .field("AmontPnal", &ATMTrigger::AmontPnal)
        .field("WrongPasswordPnal", &ATMTrigger::WrongPasswordPnal)
        .field("Password", &ATMTrigger::Password)
        .op("EnterClick", &ATMTrigger::EnterClick)
        .op("CancelButton", &ATMTrigger::CancelButton)
        .op("Passwordpnal_Okbtn", &ATMTrigger::Passwordpnal_Okbtn);
}

} // namespace errands
