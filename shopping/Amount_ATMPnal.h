#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "shopping/KeypadEntry.h"

#include <array>
#include <string_view>

namespace errands {

// The ATM's amount screen.
// It ends the errand: an allowed amount shows the transaction-complete panel a
// second later, and its OK completes the activity. No balance is kept; the amount only has to be allowed.
class Amount_ATMPnal : public KeypadEntry {
public:
    // Compared as strings, exactly: "0500" is not 500.
    static constexpr std::array<std::string_view, 4> kAllowedAmounts = {"500", "1000", "1500", "2000"};

    Ref<SceneObject> ATMPanel;
    Ref<SceneObject> AmontPnal;
    Ref<SceneObject> WrongAmountPnal;
    Ref<SceneObject> TransationCompletePnal;

    void EnterClick();
    void CancelButton();
    void WrongAmountpnl_OkButton();
    void TransaionCompltPnl_OKBtn();

    static void describe(TypeBuilder<Amount_ATMPnal>& t);

private:
    Task ATM();
    Task Cancel_Click();
    Task GameComplete();
};

} // namespace errands
