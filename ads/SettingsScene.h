#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <optional>
#include <string>

namespace errands {

// The placement ad network's URL prefix setting.
// The prefix is kept in the preference store under "URL_PREFIX". Every placement adapter
// hands the stored prefix to the SDK when it is created; on its own screen the component shows the prefix and
// the SDK version, and an ended edit of the prefix is stored and handed to the SDK, once per edit however the
// scene routes the field's end of edit here (its own binding, this component's listener, or both).
class SettingsScene : public Component {
public:
    Ref<InputField> urlPrefixInput;
    Ref<TextLabel> sdkVersionText;
    std::string urlPrefix;

    // Reads "URL_PREFIX" (unset: the build setting "ads.urlPrefixDefault") and hands it to the SDK.
    static void InitializeSettings();
    // Stores the input field's text as the prefix and hands it to the SDK; a second call for the same text (the
    // same edit reaching it another way) does nothing.
    void OnEditEnd();

    static void describe(TypeBuilder<SettingsScene>& t);

protected:
    void start() override;

private:
    static std::string storedPrefix();
    // Whether the field's end-of-edit event already calls OnEditEnd on this component.
    bool routedHere(const InputField& input) const;

    // The text the last handled edit stored and handed over.
    std::optional<std::string> handled_;
};

} // namespace errands
