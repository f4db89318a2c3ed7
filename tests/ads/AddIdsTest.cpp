/*
 * Checks that the ad identifiers come from the build settings and that the check on their form
 * accepts the right shapes. hasForm() judges one key and value, while malformedSettings() applies
 * the check to the engine's settings and returns the keys that fail. No ad scene is loaded, since
 * the settings alone decide the results.
 */
#include "ads/AddIds.h"

#include "support/EngineFixture.h"

namespace errands::testing {
namespace {

class AddIdsTest : public EngineFixture {};

TEST_F(AddIdsTest, theBuildsIdentifiersHaveTheFormsTheNetworksNeedAndAreReadFromTheSettings) {
    EXPECT_TRUE(AddIds::malformedSettings().empty());
    EXPECT_EQ(AddIds::VideoAdId(), engine.settings().get("ads.VideoAdId"));
    EXPECT_EQ(AddIds::FBBanner(), engine.settings().get("ads.FBBanner"));
    EXPECT_EQ(AddIds::FBInit(), engine.settings().get("ads.FBInit"));
    EXPECT_EQ(AddIds::FBRewarded(), engine.settings().get("ads.FBRewarded"));
    EXPECT_EQ(AddIds::AppLovinInit(), engine.settings().get("ads.AppLovinInit"));
    EXPECT_EQ(AddIds::AppLovinBanner(), engine.settings().get("ads.AppLovinBanner"));
    // An empty address is allowed: malformedSettings() returned nothing above although this
    // setting is empty.
    EXPECT_EQ(AddIds::MoreGamesURL(), "");
    EXPECT_EQ(engine.settings().get(AddIds::kMediationSdkKey).size(), 86u);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

TEST_F(AddIdsTest, eachFormAcceptsItsShapeOnly) {
    struct Case {
        const char* key;
        std::string value;
        bool ok;
    };
    const std::string key86(86, 'a');
    // Forms by key: seven digits; two groups of sixteen digits joined by an underscore; sixteen
    // lowercase hex digits; 86 characters that may include "-" and "_". Some wrong values have the
    // right length. 15 + 1 + 17 makes 33 like 16 + 1 + 16, so the position of the underscore
    // counts, and 85 letters plus "=" make 86 but the last character is not allowed.
    const Case cases[] = {
        {"ads.VideoAdId", "1234567", true},
        {"ads.VideoAdId", "123456", false},
        {"ads.VideoAdId", "12345678", false},
        {"ads.VideoAdId", "12345a7", false},
        {"ads.FBBanner", "1234567890123456_1234567890123456", true},
        {"ads.FBInit", "1234567890123456-1234567890123456", false},
        {"ads.FBRewarded", "123456789012345_12345678901234567", false},
        {"ads.FBRewarded", "1234567890123456_123456789012345x", false},
        {"ads.AppLovinInit", "0123456789abcdef", true},
        {"ads.AppLovinBanner", "0123456789ABCDEF", false},
        {"ads.AppLovinBanner", "0123456789abcdeg", false},
        {"ads.AppLovinBanner", "0123456789abcde", false},
        {"ads.MoreGamesURL", "", true},
        {AddIds::kMediationSdkKey, key86, true},
        {AddIds::kMediationSdkKey, key86.substr(0, 84) + "-_", true},
        {AddIds::kMediationSdkKey, key86.substr(1), false},
        {AddIds::kMediationSdkKey, key86.substr(1) + "=", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddIds::hasForm(c.key, c.value), c.ok) << c.key << " = " << c.value;
    }
}

TEST_F(AddIdsTest, aMissingOrMisshapenSettingIsNamed) {
    engine.settings().set("ads.AppLovinInit", "not hex at all!");
    engine.settings().set(AddIds::kMediationSdkKey, "short");
    // Both bad settings are listed, so the search does not stop at the first. The result holds
    // keys and not values, in a fixed order that the comparison depends on.
    EXPECT_EQ(AddIds::malformedSettings(), (std::vector<std::string>{"ads.AppLovinInit", AddIds::kMediationSdkKey}));
}

} // namespace
} // namespace errands::testing
