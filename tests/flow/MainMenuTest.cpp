/*
 * Checks the main menu from the player's side: Play shows the overlay, requests an ad and moves to
 * the level selection, and the link buttons hand their addresses to the device. It also covers the
 * menu object named "1", whose second child depends on a stored flag, and menus where that object
 * or child is absent. The last test walks through all three scenes and comes back from a paused
 * game.
 */
#include "support/FrontEnd.h"

#include "flow/GameManager.h"
#include "flow/MainMenu.h"
#include "flow/PlayerPrefsManager.h"

namespace errands::testing {
namespace {

class MainMenuTest : public FrontEndFixture {
protected:
    MainMenu& menu() { return component<MainMenu>("Main Menu"); }
};

TEST_F(MainMenuTest, playShowsTheOverlayAtOnceRequestsAnAdAndLeavesForTheLevelSelection) {
    startApp();
    ASSERT_TRUE(errors().empty()) << errors()[0];
    // The overlay must be hidden beforehand, or finding it shown after the click would prove
    // nothing about Play.
    EXPECT_FALSE(object("Canvas/Loading").activeSelf());
    ASSERT_TRUE(engine.ensureSystem<Input>().clickButton("Canvas/Play"));
    EXPECT_TRUE(object("Canvas/Loading").activeSelf());
    EXPECT_EQ(adRequests(), 1u);
    EXPECT_TRUE(errors().empty());
    frames(1);
    EXPECT_EQ(engine.activeScene(), "Level Selection");
}

TEST_F(MainMenuTest, theThreeLinksOpenTheBuildsSettingsThroughTheDevice) {
    startApp();
    Input& input = engine.ensureSystem<Input>();
    for (const char* button : {"Canvas/Privacy Policy", "Canvas/Rate Us", "Canvas/More Games"}) {
        EXPECT_TRUE(input.clickButton(button)) << button;
    }
    // The addresses are compared in click order, so this list must keep the same order as the
    // buttons in the loop above.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://familyerrands.example/privacy-policy",
                                                "market://details?id=com.familyerrands.game",
                                                "market://dev?id=Family+Errands+Studio"}));
    EXPECT_EQ(opened[0], engine.settings().get("links.privacyPolicy"));
    EXPECT_EQ(engine.activeScene(), "Main Menu") << "links leave the game where it is";
}

TEST_F(MainMenuTest, theObjectNamedOneShowsItsSecondChildOnlyOnceAVideoAdWasShown) {
    for (int pop : {0, 1}) {
        // The flag is stored before the app starts, and the app is started anew for each value.
        // The first child stays visible in both rounds; only the second follows the flag.
        engine.prefs().setInt(PrefKeys::Pop, pop);
        startApp();
        EXPECT_EQ(object("Canvas/1").child(1)->activeSelf(), pop == 1) << pop;
        EXPECT_TRUE(object("Canvas/1").child(0)->activeSelf());
    }
}

TEST_F(MainMenuTest, aMenuWithoutTheObjectOneOrItsSecondChildWorksAsBefore) {
    engine.prefs().setInt(PrefKeys::Pop, 1);
    // The first round has no object "1" at all; the second has one with a single child, so looking
    // up a second child finds nothing. In both, the menu must still reset the time scale and Play
    // must still work.
    for (const char* extra : {"", R"(, {"name": "1", "children": [{"name": "Only"}]})"}) {
        addScene("Main Menu", std::string(R"({"objects": [
            {"name": "Main Menu", "components": [{"type": "MainMenu", "loading": "Loading"}]},
            {"name": "Loading", "active": false}, {"name": "Play", "components": [{"type": "Button",
                "onClick": [{"target": "Main Menu", "component": "MainMenu", "op": "Play"}]}]})") +
                                  extra + "]}");
        log.clear();
        loadNow("Main Menu");
        frames(1);
        EXPECT_TRUE(log.texts(LogLevel::Error).empty()) << extra;
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
        EXPECT_TRUE(engine.ensureSystem<Input>().clickButton("Play"));
        frames(1);
        EXPECT_EQ(engine.activeScene(), "Level Selection") << extra;
    }
}

TEST_F(MainMenuTest, homeFromAPausedGameRunsTheMenuAtFullSpeed) {
    startApp();
    clickAndArrive("Canvas/Play", "Level Selection");
    clickAndArrive("Canvas/Play", "Game Play");
    GameManager::instance->Pause();
    // A fatal check: unless the game is really paused here, the full speed found in the menu would
    // say nothing about the menu restoring it.
    ASSERT_FLOAT_EQ(engine.time().timeScale(), GameManager::kPausedTimeScale);
    GameManager::instance->Home();
    ASSERT_TRUE(runUntil("Main Menu"));
    frames(1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

} // namespace
} // namespace errands::testing
