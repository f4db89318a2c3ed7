#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <string>

namespace errands {

class ATMTrigger;
class Dialogue;

// Tells the player the ATM's PIN from the machine's own setting, so the hint and the check never disagree:
// writes `Text`, with "{PIN}" replaced by the PIN, into a text label and/or a dialogue step's line when the
// scene is created (before any dialogue step is shown), and again on `Show`.
class ATMPinHint : public Component {
public:
    Ref<ATMTrigger> ATM;
    std::string Text = "{PIN}";
    Ref<TextLabel> Label; // optional
    Ref<Dialogue> Line;   // optional

    // `Text` with the placeholder replaced by the PIN.
    std::string hint() const;
    void Show();

    static void describe(TypeBuilder<ATMPinHint>& t);

protected:
    void awake() override { Show(); }
};

} // namespace errands
