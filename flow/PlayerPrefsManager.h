#pragma once

#include <cstdint>

namespace errands {

// Typed access to the progress keys of the preference store. Static only: every getter reads its key and every
// setter writes it, with no caching, checks or clamping; RepairProgress mends a damaged or edited store once, at
// the start of a run.
class PlayerPrefsManager {
public:
    PlayerPrefsManager() = delete;

    // "Activity": the activity the gameplay scene runs on its next load.
    static std::int32_t ActivityPref();
    static void ActivityPref(std::int32_t value);
    // "UnlockedLevel": the highest unlocked activity.
    static std::int32_t UnlockedActivityPref();
    static void UnlockedActivityPref(std::int32_t value);
    // Raises "UnlockedLevel" to `value` unless the store holds a higher one (another copy of the game playing on
    // the same store may have unlocked more since this one read it); returns what is kept.
    static std::int32_t RaiseUnlockedActivityPref(std::int32_t value);
    // Brings "UnlockedLevel" into 0..9 (the last activity) and "Activity" into 0..UnlockedLevel, writing back what
    // it changed and logging each change as a warning with the key, the value read and the value written.
    static void RepairProgress();
    // "LevelSelection", "cash" and "Character": offered, used by no component.
    static std::int32_t LevelSave();
    static void LevelSave(std::int32_t value);
    static std::int32_t CashPref();
    static void CashPref(std::int32_t value);
    static std::int32_t CharacterPref();
    static void CharacterPref(std::int32_t value);
};

// Every key the game persists, in one place.
namespace PrefKeys {
inline constexpr const char* Activity = "Activity";
inline constexpr const char* UnlockedLevel = "UnlockedLevel";
inline constexpr const char* LevelSelection = "LevelSelection";
inline constexpr const char* Cash = "cash";
inline constexpr const char* Character = "Character";
inline constexpr const char* ShowRating = "ShowRating";
inline constexpr const char* ShowAds = "Show_Ads";
inline constexpr const char* Banner = "banner";
inline constexpr const char* Pop = "POP";
inline constexpr const char* AmazonAds = "AmazonAds";
inline constexpr const char* UrlPrefix = "URL_PREFIX"; // the only string key
} // namespace PrefKeys

} // namespace errands
