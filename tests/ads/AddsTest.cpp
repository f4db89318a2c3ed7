/*
 * Checks what an Adds component does when its scene loads: it stores the banner mode, resets the
 * ad switches and warns about identifiers of the wrong form. Each load brings in another copy,
 * whose writes take effect although its object is then removed. The stored values therefore follow
 * the latest scene, while Adds::instance keeps the fields of the first.
 */
#include "ads/AdsFixture.h"

#include "platform/core/SingleInstance.h"

namespace errands::testing {
namespace {

class AddsTest : public AdsFixture {};

TEST_F(AddsTest, everyCreatedCopyWritesTheBannerModeAndResetsTheSwitchesButOnlyTheFirstSurvives) {
    struct Case {
        bool smart, top;
        int banner;
    };
    int n = 0;
    // SmartBanner wins over TopBanner: smart gives 1 whatever top says, top alone gives 2, and
    // neither gives 0.
    for (const Case c : {Case{true, true, 1}, Case{true, false, 1}, Case{false, true, 2}, Case{false, false, 0}}) {
        const std::string scene = "Scene " + std::to_string(n++);
        addScene(scene,
                 sceneWith({{{"name", "Settings"},
                             {"components", {{{"type", "Adds"}, {"SmartBanner", c.smart}, {"TopBanner", c.top}}}}}})
                     .dump());
        // Both switches are set away from 0 before each load, so the reset shows for later copies
        // too and not only for the first.
        setPref("Show_Ads", 1);
        setPref("AmazonAds", 3);
        loadNow(scene);
        EXPECT_EQ(pref("banner"), c.banner) << scene;
        EXPECT_EQ(pref("Show_Ads"), 0);
        EXPECT_EQ(pref("AmazonAds"), 0);
        // Gives a surplus copy time to remove its object before the next scene loads.
        frames(2);
    }
    // The first one survived every load; each later copy removed its own object.
    int settingsObjects = 0;
    for (SceneObject* root : engine.roots()) {
        settingsObjects += root->name() == "Settings" ? 1 : 0;
    }
    EXPECT_EQ(settingsObjects, 1);
    ASSERT_TRUE(isLiveInstance(Adds::instance));
    // The last scene loaded had both fields false, so finding them true shows that the later
    // copies did not overwrite the survivor.
    EXPECT_TRUE(Adds::instance->SmartBanner && Adds::instance->TopBanner) << "the first one's scene settings";
    EXPECT_TRUE(engine.device().neverSleep());
    EXPECT_TRUE(warnings().empty()) << "the shipped identifiers have their forms";
}

TEST_F(AddsTest, aMalformedIdentifierIsReportedOnceByNameWithoutItsValue) {
    // Changed before the load, because the identifiers are checked as the scene comes up.
    engine.settings().set("ads.FBInit", "12345_secret");
    loadNow("Splash");
    frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "build setting \"ads.FBInit\" is missing or not of the form the ad network expects"));
    // Searches every log line, whatever its level, because the value must not appear anywhere, not
    // just not in the warning.
    for (const auto& line : lines()) {
        EXPECT_EQ(line.text.find("12345_secret"), std::string::npos) << line.text;
    }
}

} // namespace
} // namespace errands::testing
