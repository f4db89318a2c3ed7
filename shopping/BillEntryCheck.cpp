/*
 * Polls the bill: each update looks at the entry and the number of ticked lines and picks at most
 * one message for the label. A wrong entry comes first, then a new tick, then a cleared entry. The
 * label's text and colour are saved in awake and put back on each enable.
 */
#include "shopping/BillEntryCheck.h"

#include "shopping/BillPnalShow.h"

#include <cstring>

namespace errands {

bool BillEntryCheck::wrongEntry(const std::string& entry) {
    // Longer entries are the bill's to drop; shorter ones may still become a price.
    if (entry.size() != std::strlen(BillPnalShow::kPrice1)) {
        return false;
    }
    // With prices 80, 65 and 55, an entry of 8 is not wrong yet, 81 is, and 810 is not reported
    // here.
    return entry != BillPnalShow::kPrice1 && entry != BillPnalShow::kPrice2 && entry != BillPnalShow::kPrice3;
}

void BillEntryCheck::awake() {
    hint_ = Label->text;
    hintColor_ = Label->color;
}

// The bill opens afresh: its own hint, and the lines as the scene set them.
void BillEntryCheck::onEnable() {
    say(hint_, hintColor_);
    wrongShown_ = false;
    // Lines already ticked count as seen, so opening the bill does not announce them.
    ticked_ = ticked();
}

int BillEntryCheck::ticked() const {
    return int(Bill->istoggle1->isOn) + int(Bill->istoggle2->isOn) + int(Bill->istoggle3->isOn);
}

void BillEntryCheck::say(const std::string& text, Color color) {
    Label->text = text;
    Label->color = color;
}

void BillEntryCheck::update() {
    const int nowTicked = ticked();
    const std::string& entry = Bill->value;
    if (wrongEntry(entry)) {
        std::string text = Wrong;
        if (const auto at = text.find("{ENTRY}"); at != std::string::npos) {
            text.replace(at, std::strlen("{ENTRY}"), entry);
        }
        say(text, WrongColor);
        wrongShown_ = true;
    } else if (nowTicked > ticked_) {
        say(nowTicked == 3 ? AllTicked : Ticked, hintColor_);
        wrongShown_ = false;
    } else if (wrongShown_) {
        // Reached when a wrong entry has gone and no line was newly ticked.
        say(Cleared, hintColor_);
        wrongShown_ = false;
    }
    // Stored on every path, so a line unticked and ticked again is announced again.
    ticked_ = nowTicked;
}

void BillEntryCheck::describe(TypeBuilder<BillEntryCheck>& t) {
    t.field("Bill", &BillEntryCheck::Bill)
        .field("Label", &BillEntryCheck::Label)
        .field("Wrong", &BillEntryCheck::Wrong)
        .field("Cleared", &BillEntryCheck::Cleared)
        .field("Ticked", &BillEntryCheck::Ticked)
        .field("AllTicked", &BillEntryCheck::AllTicked)
        .field("WrongColor", &BillEntryCheck::WrongColor);
}

} // namespace errands
