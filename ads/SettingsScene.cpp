#include "ads/SettingsScene.h"

#include "flow/PlayerPrefsManager.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/core/Engine.h"

namespace errands {

std::string SettingsScene::storedPrefix() {
    Engine& engine = Engine::current();
    if (engine.prefs().hasKey(PrefKeys::UrlPrefix)) {
        return engine.prefs().getString(PrefKeys::UrlPrefix);
    }
    return engine.settings().has("ads.urlPrefixDefault") ? engine.settings().get("ads.urlPrefixDefault") : "";
}

void SettingsScene::InitializeSettings() {
    Engine::current().ensureSystem<PlacementAdNetwork>().setUrlPrefix(storedPrefix());
}

void SettingsScene::start() {
    urlPrefix = storedPrefix();
    if (InputField* input = urlPrefixInput.get()) {
        input->text = urlPrefix;
        input->onEndEdit.addListener(this, &SettingsScene::OnEditEnd);
    }
    if (TextLabel* label = sdkVersionText.get()) {
        label->text = engine().ensureSystem<PlacementAdNetwork>().sdkVersion();
    }
}

void SettingsScene::OnEditEnd() {
    urlPrefix = urlPrefixInput->text;
    // The store binds the text as a parameter, whatever the player typed.
    engine().prefs().setString(PrefKeys::UrlPrefix, urlPrefix);
    engine().ensureSystem<PlacementAdNetwork>().setUrlPrefix(urlPrefix);
}

void SettingsScene::describe(TypeBuilder<SettingsScene>& t) {
    t.field("urlPrefixInput", &SettingsScene::urlPrefixInput)
        .field("sdkVersionText", &SettingsScene::sdkVersionText)
        .field("urlPrefix", &SettingsScene::urlPrefix)
        .op("OnEditEnd", &SettingsScene::OnEditEnd);
}

} // namespace errands
