/*
 * Moves the URL prefix between the preference store, the SDK and an optional edit screen. The
 * static part needs only a current engine, so adapters can apply the prefix without this
 * component; the screen part shows it and writes edits back.
 */
#include "ads/SettingsScene.h"

#include "flow/PlayerPrefsManager.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/core/Engine.h"

namespace errands {

std::string SettingsScene::storedPrefix() {
    Engine& engine = Engine::current();
    // The key's presence decides, not its content: any stored text wins over the build default.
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
        // Adds a listener only when the scene has not bound the event already, so one edit
        // normally arrives once.
        if (!routedHere(*input)) {
            input->onEndEdit.addListener(this, &SettingsScene::OnEditEnd);
        }
    }
    if (TextLabel* label = sdkVersionText.get()) {
        label->text = engine().ensureSystem<PlacementAdNetwork>().sdkVersion();
    }
}

bool SettingsScene::routedHere(const InputField& input) const {
    for (const SceneEvent::Call& call : input.onEndEdit.calls()) {
        // Matches this very component and the operation name, which must stay equal to the one
        // registered in describe.
        if (call.component.get() == this && call.opName == "OnEditEnd") {
            return true;
        }
    }
    return false;
}

void SettingsScene::OnEditEnd() {
    // If "x" arrives twice, the first call stores it and the second returns here. handled_ starts
    // unset, so the first edit is handled whatever its text.
    if (handled_ && *handled_ == urlPrefixInput->text) {
        return;
    }
    handled_ = urlPrefixInput->text;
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
