/*
 * Checks how the URL prefix travels between the preferences, the settings screen and the placement
 * SDK. InitializeSettings reads the stored prefix, or the build's default when none is stored, and
 * passes it on; an edit in the input field is stored and passed on in the same step. The tests
 * read the preference and the network's prefix separately, since either could be right without the
 * other.
 */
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
    // Changing the preference does not reach the SDK by itself; the prefix is handed over when
    // InitializeSettings runs.
    SettingsScene::InitializeSettings();
    EXPECT_EQ(placement().urlPrefix(), "https://ads.example/");
}

TEST_F(SettingsSceneTest, itsScreenShowsThePrefixAndTheSdkVersionAndStoresAnEditWhateverItHolds) {
    engine.prefs().setString("URL_PREFIX", "https://old.example/");
    loadNow("Settings");
    frames(1);
    EXPECT_EQ(component<InputField>("Settings/Prefix").text, "https://old.example/");
    EXPECT_EQ(component<TextLabel>("Settings/Version").text, placement().sdkVersion());

    // Quotes and SQL in the text must be kept as plain data. The same string has to come back from
    // the preference, the SDK and the component, and reading POP as 0 shows that the store still
    // answers.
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
    // The lookup has to tell a stored empty string from a missing entry; testing the text for
    // emptiness would bring the default back.
    engine.prefs().setString("URL_PREFIX", "");
    SettingsScene::InitializeSettings();
    EXPECT_EQ(placement().urlPrefix(), "") << "an empty stored prefix is still the player's choice";
}

TEST_F(SettingsSceneTest, eachEditIsStoredAndHandedToTheSdkOnceHoweverTheSceneRoutesIt) {
    // The main menu routes the field's end of edit to OnEditEnd itself; the component listens as well.
    for (const bool routedInScene : {false, true}) {
        SCOPED_TRACE(routedInScene ? "routed in the scene" : "the component's own listener");
        const std::string route =
            routedInScene
                ? R"(, "onEndEdit": [{"target": "Settings", "component": "SettingsScene", "op": "OnEditEnd"}])"
                : "";
        // Each pass gets its own scene name, so the second loads its own text and not that of the
        // first.
        const std::string scene = routedInScene ? "Routed" : "Listened";
        addScene(scene, R"({"objects": [
            {"name": "Settings", "components": [{"type": "SettingsScene", "urlPrefixInput": "Settings/Prefix"}],
             "children": [{"name": "Prefix", "components": [{"type": "InputField")" +
                            route + R"(}]}]}]})");
        loadNow(scene);
        frames(1);
        // Drops the calls made while the scene was loading, leaving only those caused by the
        // edits.
        clearCalls();
        auto& field = component<InputField>("Settings/Prefix");
        // The third text repeats the first, and the second pass starts with the text the first
        // pass left stored. Both must still reach the SDK, so a doubled edit cannot be filtered
        // out by comparing it with earlier or stored values.
        for (const char* typed : {"https://a.example/", "https://b.example/", "https://a.example/"}) {
            field.endEdit(typed);
        }
        // Three edits give three calls in both passes. With the scene route and the listener both
        // acting, the second pass would give six.
        EXPECT_EQ(calls(), (std::vector<std::string>{"placement: set url prefix \"https://a.example/\"",
                                                     "placement: set url prefix \"https://b.example/\"",
                                                     "placement: set url prefix \"https://a.example/\""}));
        EXPECT_EQ(engine.prefs().getString("URL_PREFIX"), "https://a.example/");
        EXPECT_TRUE(errors().empty());
    }
}

} // namespace
} // namespace errands::testing
