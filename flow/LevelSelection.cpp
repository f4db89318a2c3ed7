#include "flow/LevelSelection.h"

#include "flow/AdRequest.h"
#include "flow/LoadingSequence.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <string>

namespace errands {

void LevelSelection::start() {
    engine().time().setTimeScale(1);
    Log::info("UnlockedActivity" + std::to_string(PlayerPrefsManager::UnlockedActivityPref()));
    Log::info("CurrentActivity" + std::to_string(PlayerPrefsManager::ActivityPref()));
    // The store is read again at every test, as the loop always has.
    for (std::int32_t i = 0; i <= PlayerPrefsManager::UnlockedActivityPref(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A tampered store may unlock more levels than there are buttons: stop at the last one.
        if (index >= levelarray.size() || i >= levels->childCount()) {
            Log::warning(identify() + ": highest unlocked activity " +
                         std::to_string(PlayerPrefsManager::UnlockedActivityPref()) + " has no level button " +
                         std::to_string(i) + "; levels from " + std::to_string(i) + " on stay locked");
            break;
        }
        unlock(index);
    }
}

void LevelSelection::unlock(std::size_t level) {
    SceneObject& buttonObject = *levelarray[level];
    Button* button = buttonObject.getComponent<Button>();
    if (!button) {
        throw MissingReference("level button " + inQuotes(buttonObject.path()) + " has no Button");
    }
    button->interactable = true;
    SceneObject* lock = levels->child(static_cast<int>(level))->child(1);
    if (!lock) {
        throw MissingReference("level " + inQuotes(levels->child(static_cast<int>(level))->path()) +
                               " has no lock overlay");
    }
    lock->setActive(false);
}

void LevelSelection::Play() {
    LoadingSequence::start(*this, loading, "Game Play");
}

void LevelSelection::LevelPlay(std::int32_t level) {
    LoadingSequence::start(*this, loading, "Game Play");
    // Written before the new scene can start: the load finishes on a later frame at the earliest.
    PlayerPrefsManager::ActivityPref(level);
    AdRequest::standard();
}

void LevelSelection::Back() {
    // The load below replaces the scene whatever the unload does.
    engine().unloadSceneAsync("Level Selection");
    LoadingSequence::start(*this, loading, "Main Menu");
}

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) {
    t.field("PlayButton", &LevelSelection::PlayButton)
        .field("BackButton", &LevelSelection::BackButton)
        .field("loading", &LevelSelection::loading)
        .field("levelarray", &LevelSelection::levelarray)
        .field("levels", &LevelSelection::levels)
        .op("Play", &LevelSelection::Play)
        .op("LevelPlay", &LevelSelection::LevelPlay)
        .op("Back", &LevelSelection::Back);
}

} // namespace errands
