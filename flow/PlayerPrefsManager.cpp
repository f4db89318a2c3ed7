/*
 * Passes typed progress values straight through to the integer preferences of the current engine,
 * so a call needs a current Engine and sees what the store holds at that moment. The getters and
 * setters share the helpers read and write, and the repair is the one place here that checks a
 * range.
 */
#include "flow/PlayerPrefsManager.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

namespace errands {

namespace {
std::int32_t read(const char* key) {
    return Engine::current().prefs().getInt(key);
}
void write(const char* key, std::int32_t value) {
    Engine::current().prefs().setInt(key, value);
}
} // namespace

std::int32_t PlayerPrefsManager::ActivityPref() {
    return read(PrefKeys::Activity);
}
void PlayerPrefsManager::ActivityPref(std::int32_t value) {
    write(PrefKeys::Activity, value);
}
std::int32_t PlayerPrefsManager::UnlockedActivityPref() {
    return read(PrefKeys::UnlockedLevel);
}
void PlayerPrefsManager::UnlockedActivityPref(std::int32_t value) {
    write(PrefKeys::UnlockedLevel, value);
}
std::int32_t PlayerPrefsManager::RaiseUnlockedActivityPref(std::int32_t value) {
    return Engine::current().prefs().raiseInt(PrefKeys::UnlockedLevel, value);
}
void PlayerPrefsManager::RepairProgress() {
    // Clamps one key into 0 to highest and returns the value that now holds, which serves as the
    // bound for the next key.
    auto repair = [](const char* key, std::int32_t highest) {
        // The local variable hides the helper of the same name, so the store is asked directly.
        const std::int32_t read = Engine::current().prefs().getInt(key);
        const std::int32_t mended = std::clamp(read, 0, highest);
        if (mended != read) {
            Log::warning(std::string("saved progress: \"") + key + "\" was " + std::to_string(read) +
                         ", outside 0 to " + std::to_string(highest) + "; repaired to " + std::to_string(mended));
            write(key, mended);
        }
        return mended;
    };
    // The unlocked level first: the current activity may not lie beyond it.
    const std::int32_t unlocked = repair(PrefKeys::UnlockedLevel, GameManager::kLastActivity);
    // With a last activity of 9, a stored level of 12 becomes 9 and a stored activity of 11 then
    // becomes 9 too; bounding it by the unrepaired 12 would let 11 pass.
    repair(PrefKeys::Activity, unlocked);
}

std::int32_t PlayerPrefsManager::LevelSave() {
    return read(PrefKeys::LevelSelection);
}
void PlayerPrefsManager::LevelSave(std::int32_t value) {
    write(PrefKeys::LevelSelection, value);
}
std::int32_t PlayerPrefsManager::CashPref() {
    return read(PrefKeys::Cash);
}
void PlayerPrefsManager::CashPref(std::int32_t value) {
    write(PrefKeys::Cash, value);
}
std::int32_t PlayerPrefsManager::CharacterPref() {
    return read(PrefKeys::Character);
}
void PlayerPrefsManager::CharacterPref(std::int32_t value) {
    write(PrefKeys::Character, value);
}

} // namespace errands
