#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <string>
#include <string_view>
#include <vector>

namespace errands {

// This app's identifiers with the three ad networks. They are build settings ("ads.<field>" in the build's
// settings file), read when used; they never change while the game runs.
class AddIds : public Component {
public:
    // 7 decimal digits: the video network's game identifier.
    static std::string VideoAdId();
    // Two 16-digit decimal numbers joined by "_": the placement network's banner, interstitial and rewarded video.
    static std::string FBBanner();
    static std::string FBInit();
    static std::string FBRewarded();
    // 16 lowercase hexadecimal characters: the mediation network's interstitial and banner ad units.
    static std::string AppLovinInit();
    static std::string AppLovinBanner();
    // The page More_Games opens; empty by default.
    static std::string MoreGamesURL();

    // The settings key of each identifier, and of the mediation SDK key (86 letters, digits, "-" and "_").
    static std::vector<std::string> settingKeys();
    static constexpr const char* kMediationSdkKey = "ads.mediationSdkKey";
    // Whether a value has the form its key needs (any text for keys without a fixed form).
    static bool hasForm(std::string_view key, std::string_view value);
    // The keys whose build setting is missing or not of its form; names only, never values.
    static std::vector<std::string> malformedSettings();

    static void describe(TypeBuilder<AddIds>&) {}
};

} // namespace errands
