/*
 * Marks the current activity as finished on enable; any stored value other than 1 reads as not
 * finished.
 */
#include "flow/ErrandRecord.h"

#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"

namespace errands {

bool ErrandRecord::finished(std::int32_t activity) {
    return Engine::current().prefs().getInt(keyOf(activity)) == 1;
}

void ErrandRecord::onEnable() {
    engine().prefs().setInt(keyOf(PlayerPrefsManager::ActivityPref()), 1);
}

} // namespace errands
