/*
 * Keys edit value, and update copies it into the label every frame, so a change to the label alone
 * does not last.
 */
#include "shopping/KeypadEntry.h"

#include "platform/core/Log.h"

namespace errands {

void KeypadEntry::Button(std::string Digit) {
    value += Digit;
    txt->text = value;
    Log::info(logged());
}

void KeypadEntry::update() {
    txt->text = value;
    Log::info(logged());
    // 1234 may stand; 12345 is emptied whole, not cut to four.
    if (txt->text.size() > kLongestEntry) {
        txt->text.clear();
        value.clear();
    }
}

void KeypadEntry::ClearButton() {
    txt->text.clear();
    value.clear();
}

void KeypadEntry::BackButton() {
    if (!value.empty()) {
        value.pop_back();
    }
    txt->text = value;
}

} // namespace errands
