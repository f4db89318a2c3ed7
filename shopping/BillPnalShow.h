#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <string>

namespace errands {

// The checkout bill's panel.
// Prices typed on the digit pad tick the bill's lines (80, 65, 55); paying ticks all three,
// shows the total and, after a pause, completes the activity and closes the panel. The entry is the only state.
class BillPnalShow : public Component {
public:
    std::string value;
    Ref<TextLabel> Txt;  // the entry
    Ref<TextLabel> Txt1; // the total line
    Ref<Toggle> istoggle1, istoggle2, istoggle3;
    Ref<SceneObject> BillPnal;
    // Filled by the scene, not read.
    Ref<TextLabel> alertText, Msg;
    Ref<SceneObject> Text;

    static constexpr const char* kPrice1 = "80";
    static constexpr const char* kPrice2 = "65";
    static constexpr const char* kPrice3 = "55";
    static constexpr const char* kTotal = "200";

    // A key of the digit pad: appends its one-character digit to the entry.
    void Button(std::string Digit);
    void ToggleCheck();
    // Takes the last digit of the entry back (the pad's "<" and the Backspace key).
    void BackButton();

    static void describe(TypeBuilder<BillPnalShow>& t);

protected:
    void update() override;

private:
    Task PayBill();
    void tickIfEntered(const char* price, Toggle& line);
    void clearEntry();
};

} // namespace errands
