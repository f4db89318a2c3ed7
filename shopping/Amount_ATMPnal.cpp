/*
 * Moves the amount stage from panel to panel, each swap made by a button or by a task that a
 * button starts. Enter leads to the complete panel or the wrong-amount panel, Cancel goes back to
 * the PIN panel, and OK on the complete panel finishes the level. The waits are in tasks, so the
 * button handlers return at once.
 */
#include "shopping/Amount_ATMPnal.h"

#include "flow/GameManager.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace errands {

// An entry of 1000 is on the list and passes; 750 is not and shows the wrong-amount panel.
void Amount_ATMPnal::EnterClick() {
    // The entry stays as typed either way.
    if (std::find(kAllowedAmounts.begin(), kAllowedAmounts.end(), txt->text) != kAllowedAmounts.end()) {
        startTask("ATM", ATM());
    } else {
        WrongAmountPnal->setActive(true);
        AmontPnal->setActive(false);
    }
}

Task Amount_ATMPnal::ATM() {
    co_await waitSeconds(1);
    AmontPnal->setActive(false);
    TransationCompletePnal->setActive(true);
}

void Amount_ATMPnal::WrongAmountpnl_OkButton() {
    WrongAmountPnal->setActive(false);
    AmontPnal->setActive(true);
}

void Amount_ATMPnal::CancelButton() {
    ClearButton();
    startTask("Cancel_Click", Cancel_Click());
}

Task Amount_ATMPnal::Cancel_Click() {
    // The entry is already cleared, but the amount panel stays up for this second.
    co_await waitSeconds(1);
    AmontPnal->setActive(false);
    ATMPanel->setActive(true);
}

void Amount_ATMPnal::TransaionCompltPnl_OKBtn() {
    TransationCompletePnal->setActive(false);
    startTask("GameComplete", GameComplete());
}

Task Amount_ATMPnal::GameComplete() {
    // The complete panel is already hidden during these three seconds.
    co_await waitSeconds(3);
    GameManager::instance->LevelComplete(1.0f);
}

void Amount_ATMPnal::describe(TypeBuilder<Amount_ATMPnal>& t) {
    describeShared(t);
    t.field("ATMPanel", &Amount_ATMPnal::ATMPanel)
        .field("AmontPnal", &Amount_ATMPnal::AmontPnal)
        .field("WrongAmountPnal", &Amount_ATMPnal::WrongAmountPnal)
        .field("TransationCompletePnal", &Amount_ATMPnal::TransationCompletePnal)
        .op("EnterClick", &Amount_ATMPnal::EnterClick)
        .op("CancelButton", &Amount_ATMPnal::CancelButton)
        .op("WrongAmountpnl_OkButton", &Amount_ATMPnal::WrongAmountpnl_OkButton)
        .op("TransaionCompltPnl_OKBtn", &Amount_ATMPnal::TransaionCompltPnl_OKBtn);
}

} // namespace errands
