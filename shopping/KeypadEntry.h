#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstddef>
#include <string>

namespace errands {

// The entry line both ATM keypads share: digits are appended to `value`, `txt` shows it, and an entry that grows
// past kLongestEntry characters is thrown away on the next frame.
class KeypadEntry : public Component {
public:
    static constexpr std::size_t kLongestEntry = 4;

    Ref<TextLabel> txt;
    // The characters entered so far.
    std::string value;

    // A keypad key, with its digit as a one-character string.
    void Button(std::string Digit);
    void ClearButton();
    // Takes the last character back (the pad's "<" and the Backspace key).
    void BackButton();

protected:
    template <class T> static void describeShared(TypeBuilder<T>& t) {
        t.field("txt", &KeypadEntry::txt)
            .op("Button", &KeypadEntry::Button)
            .op("ClearButton", &KeypadEntry::ClearButton)
            .op("BackButton", &KeypadEntry::BackButton);
    }

    void update() override;
    // What the debug log shows of the entry.
    virtual std::string logged() const { return value; }
};

} // namespace errands
