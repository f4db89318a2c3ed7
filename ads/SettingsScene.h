#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <string>

namespace errands {

// The placement network's URL prefix, kept in the preference store under "URL_PREFIX". Every placement adapter
// hands the stored prefix to the SDK when it is created; on its own screen the component shows the prefix and
// the SDK version, and an ended edit of the prefix is stored and handed to the SDK.
class SettingsScene : public Component {
public:
    Ref<InputField> urlPrefixInput;
    Ref<TextLabel> sdkVersionText;
    std::string urlPrefix;

    // Reads "URL_PREFIX" (unset: the build setting "ads.urlPrefixDefault") and hands it to the SDK.
    static void InitializeSettings();
    // Stores the input field's text as the prefix and hands it to the SDK.
    void OnEditEnd();

    static void describe(TypeBuilder<SettingsScene>& t);

protected:
    void start() override;

private:
    static std::string storedPrefix();
};

} // namespace errands
