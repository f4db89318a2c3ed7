/*
 * Forwards the activity index to PlayerPrefsManager and keeps no copy, so a value written through
 * either class is what the other reads next.
 */
#include "flow/SaveManager.h"

#include "flow/PlayerPrefsManager.h"
#include "platform/core/SingleInstance.h"

namespace errands {

std::int32_t SaveManager::Activity() const {
    return PlayerPrefsManager::ActivityPref();
}

void SaveManager::Activity(std::int32_t value) {
    PlayerPrefsManager::ActivityPref(value);
}

void SaveManager::awake() {
    claimIfNoneLive(_Instance, *this);
}

void SaveManager::describe(TypeBuilder<SaveManager>& t) {
    t.op("Init", &SaveManager::Init);
}

} // namespace errands
