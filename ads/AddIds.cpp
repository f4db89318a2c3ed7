/*
 * Reads the ad identifiers from the running engine's build settings and checks their shape. Each
 * getter looks its key up again on every call, so no copy is kept here and an engine must be
 * current. The check walks the full key list, tests presence and then form, and collects the names
 * of the keys that fail.
 */
#include "ads/AddIds.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cctype>

namespace errands {

namespace {
std::string setting(const char* key) {
    return Engine::current().settings().get(key);
}

// True for an empty text, so callers that need characters must test the length as well.
template <class Test> bool allOf(std::string_view s, Test test) {
    // The cast keeps bytes above 127 from reaching std::isalnum as negative values, which would be
    // undefined.
    return std::all_of(s.begin(), s.end(), [test](char c) { return test(static_cast<unsigned char>(c)); });
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isLowerHex(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

bool isKeyCharacter(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_';
}
} // namespace

std::string AddIds::VideoAdId() {
    return setting("ads.VideoAdId");
}
std::string AddIds::FBBanner() {
    return setting("ads.FBBanner");
}
std::string AddIds::FBInit() {
    return setting("ads.FBInit");
}
std::string AddIds::FBRewarded() {
    return setting("ads.FBRewarded");
}
std::string AddIds::AppLovinInit() {
    return setting("ads.AppLovinInit");
}
std::string AddIds::AppLovinBanner() {
    return setting("ads.AppLovinBanner");
}
std::string AddIds::MoreGamesURL() {
    return setting("ads.MoreGamesURL");
}

std::vector<std::string> AddIds::settingKeys() {
    return {"ads.VideoAdId",    "ads.FBBanner",       "ads.FBInit",       "ads.FBRewarded",
            "ads.AppLovinInit", "ads.AppLovinBanner", "ads.MoreGamesURL", kMediationSdkKey};
}

bool AddIds::hasForm(std::string_view key, std::string_view value) {
    if (key == "ads.VideoAdId") {
        return value.size() == 7 && allOf(value, isDigit);
    }
    if (key == "ads.FBBanner" || key == "ads.FBInit" || key == "ads.FBRewarded") {
        // 16 digits, "_" at index 16 and 16 more digits make 33. The length test comes first, so
        // the index and both substr calls stay in range.
        return value.size() == 33 && value[16] == '_' && allOf(value.substr(0, 16), isDigit) &&
               allOf(value.substr(17), isDigit);
    }
    if (key == "ads.AppLovinInit" || key == "ads.AppLovinBanner") {
        return value.size() == 16 && allOf(value, isLowerHex);
    }
    if (key == kMediationSdkKey) {
        return value.size() == 86 && allOf(value, isKeyCharacter);
    }
    return true;
}

std::vector<std::string> AddIds::malformedSettings() {
    const Settings& settings = Engine::current().settings();
    std::vector<std::string> out;
    for (const auto& key : settingKeys()) {
        // The presence test short-circuits, so a missing key is reported without being read.
        if (!settings.has(key) || !hasForm(key, settings.get(key))) {
            out.push_back(key);
        }
    }
    return out;
}

} // namespace errands
