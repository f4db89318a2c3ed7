#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <string>

namespace errands {

class BillPnalShow;

// Says on the checkout bill what the typed digits did: two digits that are no price on the bill are called wrong
// (in `WrongColor`) while they stand, and the line under the entry says when they were cleared, when a price
// ticked its line and when every line is ticked. It only reads the bill; "{ENTRY}" in `Wrong` is the entry.
class BillEntryCheck : public Component {
public:
    Ref<BillPnalShow> Bill;
    Ref<TextLabel> Label;
    std::string Wrong = "{ENTRY} is not a price on the bill. Press any key to clear it.";
    std::string Cleared = "Cleared. Type a price from the bill.";
    std::string Ticked = "Ticked. Type the next price.";
    std::string AllTicked = "Every line is ticked. Press Pay.";
    Color WrongColor{0.8f, 0.1f, 0.1f, 1};

    // Whether `entry` has a price's length and is none of the bill's prices.
    static bool wrongEntry(const std::string& entry);

    static void describe(TypeBuilder<BillEntryCheck>& t);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    int ticked() const;
    void say(const std::string& text, Color color);

    std::string hint_;
    Color hintColor_;
    bool wrongShown_ = false;
    int ticked_ = 0;
};

} // namespace errands
