/*
 * Runs the gameplay scene in an engine with a fixed frame step and checks what GameManager leaves
 * behind: visible panels, the time scale, the loaded scene and the stored progress. Most tests
 * store an activity index and an unlock first, then start the scene, because the manager picks its
 * activity from the store at scene start. They then call its methods directly and advance frames,
 * since delays and scene loads finish in later frames. Loops restart the scene in one engine, so
 * the store carries over and each case sets it again. The last two tests build their own engines
 * on a file, to check what outlives an engine or is shared between two.
 */
#include "support/GameplayScene.h"

#include "flow/GameManager.h"
#include "flow/SaveManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefsStore.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElements.h"

#include <filesystem>

namespace errands::testing {
namespace {

class GameManagerTest : public GameplayFixture {
protected:
    // Reads the static instance at each call, so a test that has reloaded the scene reaches the
    // manager registered then. It dereferences without a check, so a scene with a GameManager must
    // be loaded first.
    GameManager& gm() { return *GameManager::instance; }
    bool objectiveOpen() { return object("Canvas/ObjectivePanel").getComponent<Animator>()->getBool("Open"); }
};

TEST_F(GameManagerTest, aFreshStoreRunsActivityZeroWhoseStartFiresOnALaterFrame) {
    loadNow("Game Play");
    // Created: every activity switched itself off before anything started.
    EXPECT_TRUE(activeActivities().empty());
    // The first frame starts the sequencer, which switches the saved activity on and begins the
    // wait for its delay. The wait is over in the second frame at the earliest.
    frames(1);
    EXPECT_EQ(activeActivities(), std::vector<int>{0});
    EXPECT_FALSE(active("Activities/A0/Started")) << "a delay of 0 still waits for the next frame";
    frames(1);
    EXPECT_TRUE(active("Activities/A0/Started"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(active("Canvas/SkipButn"));
    EXPECT_TRUE(active("Canvas/NextBtn"));
}

TEST_F(GameManagerTest, theSavedActivityAloneRunsAndStartsAfterItsDelay) {
    // One delay for each of the ten activities, indexes 0 to 9. Only index 4 gets a delay, so a
    // start after 1.5 s also shows that the delay was read from the saved activity's own entry.
    std::vector<float> delays(10, 0.0f);
    delays[4] = 1.5f;
    addScene("Game Play", gameplayScene(delays).dump());
    setProgress(4, 6);
    startGameplay();
    EXPECT_EQ(activeActivities(), std::vector<int>{4});
    // 1.5 s at 60 frames a second is 90 frames: after 89 the wait is still open, and the next one
    // ends it.
    frames(89);
    EXPECT_FALSE(active("Activities/A4/Started"));
    frames(1);
    EXPECT_TRUE(active("Activities/A4/Started"));
}

TEST_F(GameManagerTest, theSceneStartPlaysTheMusicAndPutsTheDirectorInGameplayModeBeforeTheSequencerRuns) {
    auto scene = gameplayScene();
    auto& objects = scene["objects"];
    objects.push_back(nlohmann::json::parse(R"({"name": "Music", "components": [
        {"type": "AudioSource", "playOnAwake": false, "loop": true},
        {"type": "SoundManager", "MainMenuSound": "menu-music", "GamePlaySound": "gameplay-music"}]})"));
    // The director switches its show objects off in gameplay mode; the saved activity is one of them, so it
    // only ends up active if the sequencer runs after the director.
    objects.push_back(nlohmann::json::parse(R"({"name": "Director", "components": [
        {"type": "CutscenePlayer"},
        {"type": "TimelineManager", "CutsceneCamera": "Director/Camera", "Fade": "Director/Fades",
         "FadeHudCan": "Director/Fades", "Fadcontrol": "Director/Fades", "SkipButton": "Canvas/SkipButn",
         "playableDirector": "Director", "Player": "Player",
         "CutscenesShowObject": ["Activities/A3"], "CutscenesHideObjects": ["Director/HudOnly"]}],
        "children": [{"name": "Camera", "components": [{"type": "Camera"}]},
                     {"name": "Fades", "components": [{"type": "FadeGroup", "alpha": 0}]},
                     {"name": "HudOnly", "active": false}]})"));
    addScene("Game Play", scene.dump());
    // Index 3 is the activity the director lists in CutscenesShowObject, so the two components
    // really do compete for the same object.
    setProgress(3, 3);
    startGameplay();
    // The message after the check is evaluated only when the check fails, so errors()[0] is not
    // read from an empty list.
    ASSERT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(activeActivities(), std::vector<int>{3});
    EXPECT_FALSE(active("Director/Camera"));
    // The scene file has HudOnly inactive and the fade at alpha 0. Finding one active and the
    // other at 1 shows that the director wrote both at scene start, not that they kept their
    // loaded state.
    EXPECT_TRUE(active("Director/HudOnly"));
    EXPECT_FLOAT_EQ(component<FadeGroup>("Director/Fades").alpha, 1.0f);
    auto& music = component<AudioSource>("Music");
    // The source has playOnAwake off and no clip of its own, so it plays only because something
    // chose a clip and started it.
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip.name(), "gameplay-music");
}

TEST_F(GameManagerTest, theLastActivityHidesSkipAndNextAsTheSceneStarts) {
    // Index 8 is the neighbour that must keep both buttons; without it, a manager that hid them
    // for every activity would pass.
    for (int index : {8, 9}) {
        setProgress(index, 9);
        startGameplay();
        EXPECT_EQ(active("Canvas/SkipButn"), index != 9) << index;
        EXPECT_EQ(active("Canvas/NextBtn"), index != 9) << index;
    }
}

TEST_F(GameManagerTest, nextAdvancesTheIndexOrLeavesForTheLevelSelectionAfterTheLast) {
    struct Case {
        int index, unlocked;
        const char* scene;
        int indexAfter;
    };
    // From 3 and from 8 the index moves up by one and the gameplay scene is loaded again. From 9
    // there is no next activity, so the index stays at 9 and the level selection is loaded
    // instead.
    for (const Case c : {Case{3, 4, "Game Play", 4}, Case{8, 9, "Game Play", 9}, Case{9, 9, "Level Selection", 9}}) {
        setProgress(c.index, c.unlocked);
        startGameplay();
        // Drops what the scene start logged, so the exact comparison below sees the lines of Next
        // alone. The second line carries the index after the advance, so the order of storing and
        // logging matters.
        log.clear();
        gm().Next();
        EXPECT_TRUE(active("Canvas/Loading")) << "the overlay shows within the call";
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), c.indexAfter);
        EXPECT_EQ(log.texts(LogLevel::Log),
                  (std::vector<std::string>{"UnlockedActivity" + std::to_string(c.unlocked),
                                            "CurrentActivity" + std::to_string(c.indexAfter)}));
        // The scene change takes effect in the next frame, not inside Next.
        frames(1);
        EXPECT_EQ(engine.activeScene(), c.scene) << c.index;
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.unlocked) << "next unlocks nothing";
    }
}

TEST_F(GameManagerTest, skipAppliesTheUnlockRuleAdvancesAndReloadsWhateverTheAdDoes) {
    struct Case {
        int index, unlocked, indexAfter, unlockedAfter;
    };
    // A device that has shown a video ad asks the placement network for the rewarded video, whose adapter this
    // scene lacks: the real ad layer throws.
    engine.prefs().setInt("POP", 1);
    // The unlock rises only when the skipped activity is the newest unlocked one: 3 of 3 gives 4,
    // while 5 of 7 leaves 7. The index advances either way, except at 9, where both values stay
    // and activity 9 runs again.
    for (const Case c : {Case{3, 3, 4, 4}, Case{5, 5, 6, 6}, Case{5, 7, 6, 7}, Case{8, 8, 9, 9}, Case{9, 9, 9, 9}}) {
        setProgress(c.index, c.unlocked);
        startGameplay();
        // Slows the clock first, so the scale of 1 checked after Skip_Yes is something that call
        // had to restore.
        gm().Pause();
        gm().Skip_Yes();
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), c.indexAfter) << c.index;
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.unlockedAfter) << c.index;
        frames(1);
        EXPECT_EQ(engine.activeScene(), "Game Play");
        // One frame brings the reloaded scene in; a second is needed for its sequencer to switch
        // the new activity on.
        frames(1);
        EXPECT_EQ(activeActivities(), std::vector<int>{c.indexAfter});
    }
    // The log is not cleared between cases, so this is one failed request for each of the five.
    // The progress checks above therefore all held with the ad failing.
    EXPECT_EQ(log.count(LogLevel::Warning, "rewarded ad request failed: missing reference to RewardedVideoAdScene"),
              5u);
}

TEST_F(GameManagerTest, completionShowsThePanelAfterItsDelayAndUnlocksOnceForTwoReports) {
    setProgress(3, 3);
    startGameplay();
    gm().LevelComplete(3);
    frames(60);
    // The first report is due 3 s, or 180 frames, after it was made. This one comes 60 frames
    // later, while the first is still waiting, and must not push that back.
    gm().LevelComplete(3);
    // 60 and 119 frames make 179, one short of the first report's delay. The unlock is still 3
    // here, so it is written when the wait ends and not when completion is reported.
    frames(119);
    EXPECT_FALSE(active("Canvas/CompletePanel"));
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 3);
    frames(1);
    EXPECT_TRUE(active("Canvas/CompletePanel"));
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 4);
    // Frame 240 is when a wait begun by the second report would end. By then activity 3 is no
    // longer the newest unlocked one, and the unlock must stay at 4.
    frames(60);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 4);
    EXPECT_EQ(gm().runningTaskCount("Complete"), 0u);
}

TEST_F(GameManagerTest, replayingAnEarlierOrTheLastActivityUnlocksNothing) {
    // With 2 of 4 the next activity is already open, and with 9 of 9 there is none to open. In
    // both cases the panel still has to appear.
    for (auto [index, unlocked] : {std::pair{2, 4}, std::pair{9, 9}}) {
        setProgress(index, unlocked);
        startGameplay();
        gm().LevelComplete(0);
        frames(1);
        EXPECT_TRUE(active("Canvas/CompletePanel"));
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), unlocked);
    }
}

TEST_F(GameManagerTest, failureAndCompletionBothShowTheirPanelsAndFailureWritesNothing) {
    setProgress(2, 2);
    startGameplay();
    gm().LevelFailed(1);
    gm().LevelComplete(2);
    // Both waits run side by side: failure is due at frame 60 and completion at frame 120. Neither
    // cancels the other, and the unlock has not moved when the first panel shows.
    frames(60);
    EXPECT_TRUE(active("Canvas/GameOverPanel"));
    EXPECT_FALSE(active("Canvas/CompletePanel"));
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 2);
    frames(60);
    EXPECT_TRUE(active("Canvas/CompletePanel"));
}

TEST_F(GameManagerTest, pauseStretchesPendingWaitsTenThousandTimes) {
    startGameplay();
    gm().LevelComplete(1);
    gm().Pause();
    EXPECT_TRUE(active("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.0001f);
    // The wait counts scaled time. Each 1 s frame adds 0.0001 s at the paused scale, so 9999
    // frames give 0.9999 s of the 1 s delay and the next one completes it. The paused scale is not
    // zero, so pending waits creep on instead of stopping.
    frames(9999, 1.0f);
    EXPECT_FALSE(active("Canvas/CompletePanel"));
    frames(1, 1.0f);
    EXPECT_TRUE(active("Canvas/CompletePanel"));
    gm().Resume();
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(GameManagerTest, goingAwayFromTheGamePausesTheErrandOnceUnlessAPanelHoldsIt) {
    startGameplay();
    EXPECT_FALSE(active("Canvas/PausePanel"));
    // Another window takes the focus: the next frame shows the pause, with the clock held.
    engine.device().noteAway();
    frames(1);
    EXPECT_TRUE(active("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), GameManager::kPausedTimeScale);
    // Once resumed it stays resumed: the same time away is not seen again.
    gm().Resume();
    // Several frames, because the time away is looked for during frames: if it had not been marked
    // as seen, one of these would open the panel again.
    frames(3);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);

    // Over another panel (the skip question, the end of the errand) no second panel opens.
    for (const char* panel : {"Canvas/SkipPannel", "Canvas/CompletePanel", "Canvas/GameOverPanel"}) {
        SCOPED_TRACE(panel);
        object(panel).setActive(true);
        engine.device().noteAway();
        frames(1);
        EXPECT_FALSE(active("Canvas/PausePanel"));
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
        object(panel).setActive(false);
        frames(1);
        EXPECT_FALSE(active("Canvas/PausePanel")) << "a time away seen under a panel does not pause later";
    }
}

TEST_F(GameManagerTest, aTimeAwayBeforeTheErrandDoesNotPauseItsStart) {
    // Noted before the scene is loaded, so the manager must take the time away it finds at its
    // start as already dealt with.
    engine.device().noteAway();
    startGameplay();
    frames(2);
    EXPECT_FALSE(active("Canvas/PausePanel"));
}

TEST_F(GameManagerTest, restartAfterPauseRunsAtFullSpeedAndHomeLeavesTheScaleToTheMenu) {
    setProgress(5, 7);
    startGameplay();
    gm().Pause();
    gm().Restart();
    // One frame for the reload and one for the new scene's start. The stored index is still 5, so
    // restarting neither advances nor resets progress.
    frames(2);
    EXPECT_EQ(engine.activeScene(), "Game Play");
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 5);

    gm().Pause();
    gm().Home();
    frames(1);
    EXPECT_EQ(engine.activeScene(), "Main Menu");
    // Home does not touch the scale, so the main menu is entered still slowed, and whatever
    // follows has to set it.
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.0001f);
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST_F(GameManagerTest, skipPanelOpensAndClosesAtFullSpeed) {
    startGameplay();
    gm().Pause();
    gm().Skip();
    EXPECT_TRUE(active("Canvas/SkipPannel"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    // Slows the clock again, because Skip has just put it back to 1 and Skip_No would otherwise
    // have nothing to restore.
    gm().Pause();
    gm().Skip_No();
    EXPECT_FALSE(active("Canvas/SkipPannel"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

// "?" opens the help on what to do now and the controls of what she plays with; a second "?" closes it, and
// left open it closes by itself.
TEST_F(GameManagerTest, infoShowsTheObjectiveAndTheControlsInUseAndASecondPressClosesIt) {
    startGameplay();
    // The objective source is a static function shared by the whole process. It is kept here and
    // put back at the end so that later tests do not read this one's text.
    const auto objective = GameManager::currentObjective;
    GameManager::currentObjective = [] { return std::string("Walk to the kitchen."); };
    // A reference, so each later look sees the text Info has just written. It holds because the
    // scene is not reloaded in this test.
    const std::string& help = component<TextLabel>("Canvas/ObjectivePanel/Text").text;
    struct Case {
        InputDevice device;
        const char* says;
        const char* never;
    };
    const Case cases[] = {
        {InputDevice::Keyboard, "Q and E", "stick"},
        {InputDevice::Pad, "right stick", "Q and E"},
        {InputDevice::Touch, "stick at the bottom left", "Q and E"},
    };
    Input& input = engine.ensureSystem<Input>();
    for (const Case& c : cases) {
        input.noteDevice(c.device);
        gm().Info();
        EXPECT_TRUE(objectiveOpen());
        EXPECT_NE(help.find("Now: Walk to the kitchen."), std::string::npos) << help;
        EXPECT_NE(help.find(c.says), std::string::npos) << help;
        EXPECT_EQ(help.find(c.never), std::string::npos) << help;
        frames(30);
        gm().Info();
        EXPECT_FALSE(objectiveOpen()) << "the second press closes it";
        // A further frame shows that nothing left from the first press opens the panel again.
        frames(1);
        EXPECT_FALSE(objectiveOpen());
    }
    gm().Info();
    // One frame short of the full time. A closing wait left over from an earlier press in the loop
    // would be due sooner and would already have closed the panel, so this also checks that a
    // second press ends the wait.
    frames(static_cast<int>(GameManager::kInfoSeconds * 60) - 1);
    EXPECT_TRUE(objectiveOpen());
    frames(2);
    EXPECT_FALSE(objectiveOpen()) << "closed by itself";
    GameManager::currentObjective = objective;
}

TEST_F(GameManagerTest, placingThePlayerCopiesTheTargetsLocalRotation) {
    startGameplay();
    auto& parent = engine.createObject("Rotated");
    parent.setPosition({10, 0, 0});
    parent.setRotation(Quat::fromEuler({0, 90, 0}));
    auto& spot = engine.createObject("Spot", &parent);
    spot.setLocalPosition({0, 0, 5});
    spot.setLocalRotation(Quat::fromEuler({0, 30, 0}));

    // The parent stands at x = 10 turned by 90 degrees, so the spot's local z of 5 ends up at
    // world x = 15. The position is taken in world space but the rotation is the local 30 degrees,
    // not the 120 the spot has in the world.
    gm().SetPlayerPositionAndRotation(Ref<SceneObject>(&spot));
    EXPECT_TRUE(nearlyEqual(object("Player").position(), spot.position()));
    EXPECT_TRUE(nearlyEqual(object("Player").rotation(), Quat::fromEuler({0, 30, 0})));

    gm().SetCarPositionAndRotation(Ref<SceneObject>(&spot));
    EXPECT_TRUE(nearlyEqual(object("Car").position(), {15, 0, 0}, 1e-3f));
    EXPECT_TRUE(nearlyEqual(object("Car").localRotation(), spot.localRotation()));
}

TEST_F(GameManagerTest, aSavedIndexOutsideTheActivitiesRunsNoneAndHomeStillWorks) {
    // Valid indexes are 0 to 9, so 10 is the first one past the end. Such a value must lead to one
    // warning and no running activity, with the manager still able to leave the scene.
    for (int tampered : {10, -1, 1000}) {
        setProgress(tampered, 3);
        log.clear();
        startGameplay();
        frames(2);
        EXPECT_TRUE(activeActivities().empty()) << tampered;
        EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
        gm().Home();
        frames(1);
        EXPECT_EQ(engine.activeScene(), "Main Menu");
    }
}

TEST_F(GameManagerTest, bothViewsOfTheCurrentActivityAreOneStoredValue) {
    startGameplay();
    // With an argument the call writes, without one it reads. Writing through each class and
    // reading through the other would show a second cached copy, and the key at the end is where
    // both values live.
    SaveManager::Instance()->Activity(5);
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 5);
    PlayerPrefsManager::ActivityPref(2);
    EXPECT_EQ(SaveManager::Instance()->Activity(), 2);
    EXPECT_EQ(engine.prefs().getInt("Activity"), 2);
}

TEST(ProgressStoreTest, progressSurvivesARestartOfTheStore) {
    // The process id keeps test runs going on at the same time apart. The directory is removed
    // before use as well, since a run that was cut short may have left its file behind.
    const auto dir = std::filesystem::temp_directory_path() / ("errands-progress-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Log::setEchoToStderr(false);
    {
        // The block ends the engine's life before the next one opens the file, so the values read
        // there come from disk and not from memory.
        EngineConfig config;
        config.prefsFile = dir / "prefs.sqlite";
        Engine engine(config);
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 0);
        PlayerPrefsManager::ActivityPref(6);
        PlayerPrefsManager::UnlockedActivityPref(7);
        PlayerPrefsManager::CashPref(120);
    }
    {
        EngineConfig config;
        config.prefsFile = dir / "prefs.sqlite";
        Engine engine(config);
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 6);
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 7);
        EXPECT_EQ(PlayerPrefsManager::CashPref(), 120);
        // This value was never written, so it must still read as 0 beside the three that were
        // kept.
        EXPECT_EQ(PlayerPrefsManager::LevelSave(), 0);
    }
    Log::setEchoToStderr(true);
    std::filesystem::remove_all(dir);
}

// Two copies of the game on one store: copy A has played on to errand 9 while copy B, started when the store was at
// errand 5, replays errand 5. B's completion must not take the unlock back to 6.
TEST(ProgressStoreTest, aSecondCopyReplayingAnOlderErrandKeepsTheHigherUnlock) {
    const auto dir = std::filesystem::temp_directory_path() / ("errands-two-copies-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Log::setEchoToStderr(false);
    {
        EngineConfig config;
        config.prefsFile = dir / "prefs.sqlite";
        // There is no fixture here to do it, and the scene's component types must be known before
        // the scene is loaded.
        registerGameTypes(TypeRegistry::global());
        Engine copyB(config);
        copyB.scenes().addText("Game Play", gameplayScene().dump());
        PlayerPrefsManager::ActivityPref(5);
        PlayerPrefsManager::UnlockedActivityPref(5);
        copyB.loadScene("Game Play");
        copyB.runFrames(1, 1.0f / 60);
        {
            // A second store on the same file while copy B still has it open. UnlockedLevel is the
            // key behind UnlockedActivityPref, and the block closes the store before copy B goes
            // on.
            PrefsStore copyA(dir / "prefs.sqlite");
            copyA.setInt("UnlockedLevel", 9);
            copyA.setInt("Activity", 9);
        }
        // Copy B began with index 5 and unlock 5, which by the unlock rule would give 6. The
        // completion has to compare with what the file holds now, which is 9.
        GameManager::instance->LevelComplete(0);
        copyB.runFrames(2, 1.0f / 60);
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 9) << "copy B's own view";
    }
    // Copy B is gone by now, so a fresh store shows what the file holds and not what one copy
    // believes.
    EXPECT_EQ(PrefsStore(dir / "prefs.sqlite").getInt("UnlockedLevel"), 9);
    Log::setEchoToStderr(true);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace errands::testing
