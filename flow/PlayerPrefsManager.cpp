#include "flow/PlayerPrefsManager.h"

#include "platform/core/Engine.h"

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
