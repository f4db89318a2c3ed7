/*
 * Builds the hint by putting the ATM's current PIN in place of each placeholder, then writes it to
 * whichever of the label and the dialogue line is set.
 */
#include "shopping/ATMPinHint.h"

#include "activities/Dialogue.h"
#include "shopping/ATMTrigger.h"

namespace errands {

namespace {
constexpr std::string_view kPlaceholder = "{PIN}";
}

std::string ATMPinHint::hint() const {
    const std::string& pin = ATM->Password;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = Text.find(kPlaceholder); at != std::string::npos; at = Text.find(kPlaceholder, from)) {
        out.append(Text, from, at - from).append(pin);
        // The search goes on in Text, not in the output, so an inserted PIN is not searched. Text
        // without a placeholder comes out unchanged.
        from = at + kPlaceholder.size();
    }
    return out.append(Text, from);
}

void ATMPinHint::Show() {
    const std::string text = hint();
    if (Label) {
        Label->text = text;
    }
    if (Line) {
        Line->_Dialogue = text;
    }
}

void ATMPinHint::describe(TypeBuilder<ATMPinHint>& t) {
    t.field("ATM", &ATMPinHint::ATM)
        .field("Text", &ATMPinHint::Text)
        .field("Label", &ATMPinHint::Label)
        .field("Line", &ATMPinHint::Line)
        .op("Show", &ATMPinHint::Show);
}

} // namespace errands
