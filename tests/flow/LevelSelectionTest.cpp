/*
 * Checks how the level selection turns the stored highest unlocked activity into open and locked
 * buttons, and how a click there leads to gameplay. Most tests store progress, reach the scene
 * through the main menu and read the buttons back as a ten-letter string. One test builds its own
 * scene, with a lock that changes the store when hidden, to see whether the unlocking loop
 * notices. Others follow the level, Play and Back buttons into the next scene and count ad
 * requests.
 */
#include "support/FrontEnd.h"

#include "flow/GameManager.h"
#include "flow/LevelSelection.h"
#include "flow/PlayerPrefsManager.h"

namespace errands::testing {
namespace {

// On a lock overlay: when the overlay is hidden, the store's highest unlocked activity becomes `raiseTo`.
class UnlockOnHide : public Component {
public:
    std::int32_t raiseTo = 0;
    static void describe(TypeBuilder<UnlockOnHide>& t) { t.field("raiseTo", &UnlockOnHide::raiseTo); }

protected:
    // Hiding the overlay calls this while the level selection is still walking its buttons, so the
    // store changes in the middle of the loop.
    void onDisable() override { PlayerPrefsManager::UnlockedActivityPref(raiseTo); }
};

class LevelSelectionTest : public FrontEndFixture {
protected:
    // Opens the level selection as the player does: from the main menu.
    void openLevelSelection() {
        startApp();
        clickAndArrive("Canvas/Play", "Level Selection");
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
    // Indexes count from 0 but object names from 1, so level(4) is "Canvas/Levels/Level 5".
    static std::string level(int i) { return "Canvas/Levels/Level " + std::to_string(i + 1); }
    // Per level: "o" open (interactable, lock hidden), "x" locked, "?" anything in between.
    std::string buttons() {
        std::string out;
        for (int i = 0; i < 10; ++i) {
            const bool open = interactable(level(i));
            // The lock overlay is the button's second child, so the order of the children in the
            // scene matters here.
            const bool lockHidden = !object(level(i)).child(1)->activeSelf();
            out += open && lockHidden ? 'o' : !open && !lockHidden ? 'x' : '?';
        }
        return out;
    }
    LevelSelection& selection() { return component<LevelSelection>("Level Selection"); }
};

TEST_F(LevelSelectionTest, levelsUpToTheHighestUnlockedAreOpenAndTheRestStayLocked) {
    struct Case {
        int unlocked;
        const char* buttons;
    };
    // An unlocked value of 4 opens indexes 0 to 4, which is five buttons. The current activity is
    // 2 throughout, which shows that it has no say in what is open.
    for (const Case c : {Case{0, "oxxxxxxxxx"}, Case{4, "oooooxxxxx"}, Case{9, "oooooooooo"}}) {
        setProgress(2, c.unlocked);
        openLevelSelection();
        EXPECT_EQ(buttons(), c.buttons) << c.unlocked;
    }
}

TEST_F(LevelSelectionTest, aFreshStoreOpensOnlyLevelZeroAndLogsTheProgress) {
    openLevelSelection();
    EXPECT_EQ(buttons(), "oxxxxxxxxx");
    setProgress(3, 6);
    log.clear();
    loadNow("Level Selection");
    frames(1);
    EXPECT_EQ(log.texts(LogLevel::Log), (std::vector<std::string>{"UnlockedActivity6", "CurrentActivity3"}));
}

TEST_F(LevelSelectionTest, theLoopReadsTheStoreAgainAtEveryTest) {
    TypeRegistry::global().add<UnlockOnHide>("UnlockOnHide");
    nlohmann::json levels = nlohmann::json::array(), buttons = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) {
        nlohmann::json lock = {{"name", "Lock"}};
        if (i == 0) {
            lock["components"] = {{{"type", "UnlockOnHide"}, {"raiseTo", 2}}};
        }
        // The unnamed-purpose first child keeps the lock at child index 1, where the selection
        // looks for it. The store starts at 0, which would open level 0 alone. Hiding its lock
        // raises the store to 2, so a loop that reads the value again also opens L1 and L2 and
        // stops at L3, while one that read it once would give "oxxxxxxxxx".
        levels.push_back({{"name", "L" + std::to_string(i)},
                          {"components", {{{"type", "Button"}, {"interactable", false}}}},
                          {"children", {{{"name", "Number"}}, lock}}});
        buttons.push_back("Levels/L" + std::to_string(i));
    }
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Selection"},
           {"components", {{{"type", "LevelSelection"}, {"levelarray", buttons}, {"levels", "Levels"}}}}},
          {{"name", "Levels"}, {"children", levels}}}}};
    addScene("Level Selection", scene.dump());
    loadNow("Level Selection");
    frames(1);
    ASSERT_TRUE(errors().empty()) << errors()[0];
    std::string open;
    for (int i = 0; i < 10; ++i) {
        open += component<Button>("Levels/L" + std::to_string(i)).interactable ? 'o' : 'x';
    }
    EXPECT_EQ(open, "oooxxxxxxx") << "hiding lock 0 raised the store to 2 while the loop ran";
}

TEST_F(LevelSelectionTest, aTamperedHighestUnlockedActivityOpensEveryButtonAndWarnsInsteadOfReadingPastThem) {
    // 10 is the first index without a button and 250 is far past it. Both give one warning that
    // names level 10, so the loop stops at the first missing button instead of warning for each.
    for (int unlocked : {10, 250}) {
        setProgress(0, unlocked);
        openLevelSelection();
        EXPECT_EQ(buttons(), "oooooooooo");
        EXPECT_EQ(warnings("has no level button 10; levels from 10 on stay locked"), 1u) << unlocked;
        EXPECT_TRUE(errors().empty());
        // Without this the second round would count the first round's warning as well and find
        // two.
        log.clear();
    }
}

TEST_F(LevelSelectionTest, aLevelButtonWritesItsIndexWithinTheCallAndTheGameplaySceneRunsIt) {
    setProgress(7, 7);
    openLevelSelection();
    log.clear();
    forgetAdRequests(); // the main menu's Play made one
    ASSERT_TRUE(engine.ensureSystem<Input>().clickButton(level(4)));
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4) << "written before the new scene can start";
    EXPECT_TRUE(object("Canvas/Loading").activeSelf());
    EXPECT_EQ(adRequests(), 1u);
    ASSERT_TRUE(runUntil("Game Play"));
    frames(1);
    EXPECT_EQ(activeActivities(), std::vector<int>{4});
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 7);
}

TEST_F(LevelSelectionTest, playRunsTheSavedActivityEvenBelowTheHighestUnlocked) {
    // The saved activity and the highest unlocked one differ on purpose: arriving in activity 2
    // shows that Play follows the former.
    setProgress(2, 6);
    openLevelSelection();
    log.clear();
    forgetAdRequests(); // the main menu's Play made one
    clickAndArrive("Canvas/Play", "Game Play");
    EXPECT_EQ(activeActivities(), std::vector<int>{2});
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 2);
    EXPECT_EQ(adRequests(), 0u) << "only a level button requests an ad";
}

TEST_F(LevelSelectionTest, backReturnsToTheMainMenu) {
    openLevelSelection();
    clickAndArrive("Canvas/Back", "Main Menu");
    EXPECT_TRUE(errors().empty()) << errors()[0];
    // The selection's own root object must be gone, which shows that its scene was unloaded and
    // not merely covered by the menu.
    EXPECT_EQ(engine.findPath("Level Selection"), nullptr);
}

TEST_F(LevelSelectionTest, theFrontEndScenesRunAtFullSpeedWhateverTheTimeScaleBefore) {
    startApp();
    for (const char* scene : {"Main Menu", "Level Selection"}) {
        // The paused scale is set again before each load, so each scene has to restore full speed
        // by itself and cannot profit from the one before.
        engine.time().setTimeScale(GameManager::kPausedTimeScale);
        loadNow(scene);
        frames(1);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f) << scene;
    }
}

} // namespace
} // namespace errands::testing
