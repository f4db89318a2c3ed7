#include "ads/AdsFixture.h"

#include "ads/SettingsScene.h"

namespace errands::testing {
namespace {

class SettingsSceneTest : public AdsFixture {
protected:
    SettingsSceneTest() {
        addScene("Settings", nlohmann::json::parse(R"({"objects": [
            {"name": "Settings", "components": [{"type": "SettingsScene", "urlPrefixInput": "Settings/Prefix",
                                                 "sdkVersionText": "Settings/Version"}],
             "children": [{"name": "Prefix", "components": [{"type": "InputField"}]},
                          {"name": "Version", "components": [{"type": "TextLabel"}]}]}]})")
                                 .dump());
    }
};

TEST_F(SettingsSceneTest, everyPlacementAdapterHandsTheStoredPrefixToTheSdk) {
    loadNow("Splash");
    EXPECT_EQ(placement().urlPrefix(), "") << "unset: the build's default";
    engine.prefs().setString("URL_PREFIX", "https://ads.example/");
    SettingsScene::InitializeSettings();
    EXPECT_EQ(placement().urlPrefix(), "https://ads.example/");
}

TEST_F(SettingsSceneTest, itsScreenShowsThePrefixAndTheSdkVersionAndStoresAnEditWhateverItHolds) {
    engine.prefs().setString("URL_PREFIX", "https://old.example/");
    loadNow("Settings");
    frames(1);
    EXPECT_EQ(component<InputField>("Settings/Prefix").text, "https://old.example/");
    EXPECT_EQ(component<TextLabel>("Settings/Version").text, placement().sdkVersion());

    const std::string typed = "x'); DROP TABLE prefs; --\"";
    component<InputField>("Settings/Prefix").endEdit(typed);
    EXPECT_EQ(engine.prefs().getString("URL_PREFIX"), typed);
    EXPECT_EQ(placement().urlPrefix(), typed);
    EXPECT_EQ(component<SettingsScene>("Settings").urlPrefix, typed);
    EXPECT_EQ(engine.prefs().getInt("POP"), 0);
}

TEST_F(SettingsSceneTest, theBuildsDefaultPrefixAppliesUntilOneIsStored) {
    engine.settings().set("ads.urlPrefixDefault", "https://default.example/");
    SettingsScene::InitializeSettings();
    EXPECT_EQ(placement().urlPrefix(), "https://default.example/");
    engine.prefs().setString("URL_PREFIX", "");
    SettingsScene::InitializeSettings();
    EXPECT_EQ(placement().urlPrefix(), "") << "an empty stored prefix is still the player's choice";
}

} // namespace
} // namespace errands::testing
