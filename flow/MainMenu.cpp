/*
 * Prepares the menu when its scene starts and turns its buttons into scene changes and opened
 * links. Play starts the load of the level selection and then requests an ad. The three link
 * buttons share openLink, which looks the address up in the settings by key, so an address can
 * change without touching this code.
 */
#include "flow/MainMenu.h"

#include "flow/AdRequest.h"
#include "flow/LoadingSequence.h"
#include "flow/PlayerPrefsManager.h"
#include "flow/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace errands {

void MainMenu::start() {
    // Without a live sound manager the menu simply starts without music.
    if (isLiveInstance(SoundManager::instance)) {
        SoundManager::instance->PlayMainMenuSound();
    }
    engine().time().setTimeScale(1);
    if (engine().prefs().getInt(PrefKeys::Pop) == 1) {
        // The reveal is optional scene content: without the object or its child the menu works as before.
        if (SceneObject* holder = engine().find("1")) {
            // Children count from 0, so this is the holder's second child.
            if (SceneObject* revealed = holder->child(1)) {
                revealed->setActive(true);
            }
        }
    }
}

void MainMenu::Play() {
    LoadingSequence::start(*this, loading, "Level Selection");
    AdRequest::standard();
}

void MainMenu::PrivacyPolicy() {
    openLink("links.privacyPolicy");
}

void MainMenu::RatUS() {
    openLink("links.storePage");
}

void MainMenu::MoreGames() {
    openLink("links.developerPage");
}

void MainMenu::openLink(const char* settingKey) {
    engine().device().openUrl(engine().settings().get(settingKey));
}

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
    t.field("PlayButton", &MainMenu::PlayButton)
        .field("loading", &MainMenu::loading)
        .op("Play", &MainMenu::Play)
        .op("PrivacyPolicy", &MainMenu::PrivacyPolicy)
        .op("RatUS", &MainMenu::RatUS)
        .op("MoreGames", &MainMenu::MoreGames);
}

} // namespace errands
