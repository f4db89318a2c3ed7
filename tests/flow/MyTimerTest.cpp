/*
 * Runs MyTimer in a loaded scene and checks when its clock runs, what its label shows and how
 * often running out is reported to GameManager. loadWithTimer stores the activity, builds the
 * scene around the timer and loads it without running a frame. The clock then waits for the
 * player's first step, so tests that need time to pass call walk first and then advance frames.
 * Steps of a chosen length put the count exactly on the values where the label, the colour or the
 * report changes.
 */
#include "support/GameplayScene.h"

#include "flow/GameManager.h"
#include "flow/MyTimer.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/input/Input.h"

#include <functional>

namespace errands::testing {
namespace {

// The gameplay scene with a HUD timer whose label starts green and reads "--".
class MyTimerTest : public GameplayFixture {
protected:
    // Must equal the colour loadWithTimer writes into the scene, or the check that the label keeps
    // its own colour fails.
    static constexpr Color kGreen{0.2f, 0.8f, 0.2f, 1};

    // Without the controller the scene holds just the extra objects and the timer, so there is no
    // GameManager and failures() must not be called. The levelTimes are indexed by activity.
    void loadWithTimer(const std::vector<float>& levelTimes, int activity, bool withController = true,
                       const nlohmann::json& extra = nlohmann::json::array()) {
        auto scene = withController ? gameplayScene() : nlohmann::json{{"objects", nlohmann::json::array()}};
        for (const auto& o : extra) {
            scene["objects"].push_back(o);
        }
        scene["objects"].push_back({{"name", "Timer"},
                                    {"components",
                                     {{{"type", "TextLabel"}, {"text", "--"}, {"color", {0.2, 0.8, 0.2, 1}}},
                                      {{"type", "MyTimer"}, {"timerText", "Timer"}, {"LevelTimes", levelTimes}}}}});
        addScene("Game Play", scene.dump());
        setProgress(activity, 9);
        loadNow("Game Play");
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its own
        // checks.
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
    // She walks on from now on, so the clock does not wait for her first step.
    void walk(float vertical = 1) { engine.ensureSystem<Input>().setAxis("Vertical", vertical); }
    MyTimer& timer() { return component<MyTimer>("Timer"); }
    const std::string& text() { return component<TextLabel>("Timer").text; }
    Color colour() { return component<TextLabel>("Timer").color; }
    // Counts the reports still waiting to show their panel. It drops back to 0 once the wait is
    // over, so it is not a total of failures.
    std::size_t failures() { return GameManager::instance->runningTaskCount("Failed"); }
};

TEST_F(MyTimerTest, theLabelReadsLikeAClockMinutesAndTwoDigitSeconds) {
    struct Case {
        float secondsLeft;
        const char* text;
    };
    // The time is rounded to whole seconds before it is split, so 59.7 becomes 60 and reads 1:00,
    // never 0:60. Halves go up, as 29.5 does to 0:30; negative times read 0:00; and there is no
    // hour part, so 3599.6 reads 60:00.
    for (const Case c :
         {Case{125.3f, "2:05"}, Case{90, "1:30"}, Case{89.6f, "1:30"}, Case{89.4f, "1:29"}, Case{9.2f, "0:09"},
          Case{59.7f, "1:00"}, Case{59.4f, "0:59"}, Case{60, "1:00"}, Case{119.5f, "2:00"}, Case{29.5f, "0:30"},
          Case{0.4f, "0:00"}, Case{0, "0:00"}, Case{-3.7f, "0:00"}, Case{600, "10:00"}, Case{3599.6f, "60:00"}}) {
        EXPECT_EQ(MyTimer::format(c.secondsLeft), c.text) << c.secondsLeft;
    }
}

TEST_F(MyTimerTest, theCurrentActivitysTimeCountsDownFromHerFirstStep) {
    std::vector<float> times(10, 30);
    times[3] = 90;
    loadWithTimer(times, 3);
    // No frame has run yet, so the time is already taken over while the scene loads. The other
    // entries are 30, so 90 can only be the one for activity 3.
    EXPECT_FLOAT_EQ(timer().textCount, 90);
    EXPECT_EQ(timer().level, 3);
    frames(180);
    EXPECT_FLOAT_EQ(timer().textCount, 90) << "3 s standing where the errand put her, reading its line";
    EXPECT_EQ(text(), "1:30") << "the full time is on screen while the clock waits";
    walk();
    frames(1);
    EXPECT_EQ(text(), "1:30");
    // This step and the next lie on either side of 89.5, where the rounded label changes from 90
    // to 89 seconds.
    frames(1, 0.4f - 2 * kFrame); // 89.6 left
    EXPECT_EQ(text(), "1:30");
    frames(1, 0.2f); // 89.4 left
    EXPECT_EQ(text(), "1:29");
}

TEST_F(MyTimerTest, aPlayerWhoNeverMovesHasTheReadingTimeThenTheClockRuns) {
    loadWithTimer(std::vector<float>(10, 30), 3);
    // Ends half a second before the reading time is over. The next 1 s step crosses that limit,
    // and the bounds below accept either the whole step or just the part after the limit being
    // taken off.
    frames(1, MyTimer::kReadingTime - 0.5f);
    EXPECT_FLOAT_EQ(timer().textCount, 30);
    frames(1, 1.0f);
    EXPECT_LT(timer().textCount, 30.0f);
    EXPECT_GT(timer().textCount, 28.9f);
}

// A 2 s cutscene with its own camera from the first frame, and a card fade without one (it does not stop play).
TEST_F(MyTimerTest, theClockWaitsWhileACutsceneHoldsTheScreen) {
    std::vector<float> times(10, 30);
    loadWithTimer(
        times, 3, true,
        nlohmann::json::array(
            {{{"name", "Cut Cam"}, {"components", {{{"type", "Camera"}, {"enabled", false}}}}},
             {{"name", "Opening"},
              {"components",
               {{{"type", "CutscenePlayer"},
                 {"camera", "Cut Cam"},
                 {"playOnStart", true},
                 {"cutscene", {{"duration", 2}, {"onEnd", "stop"}, {"tracks", nlohmann::json::array()}}}}}}},
             {{"name", "Card Fade"},
              {"components",
               {{{"type", "CutscenePlayer"},
                 {"playOnStart", true},
                 {"cutscene", {{"duration", 5}, {"onEnd", "hold"}, {"tracks", nlohmann::json::array()}}}}}}}}));
    walk();
    frames(60);
    EXPECT_FLOAT_EQ(timer().textCount, 30) << "the clock ran during the cutscene, her keys held or not";
    // Let go before the cutscene ends; a held axis would count as her first step the moment the
    // screen is free.
    walk(0);
    frames(90); // the cutscene ends at 2 s
    EXPECT_FLOAT_EQ(timer().textCount, 30) << "after the cutscene it waits for her first step";
    walk();
    // The card fade lasts 5 s and is still playing during these frames, from 2.5 s to 3.5 s. About
    // 1 s comes off all the same, so a cutscene without a camera does not hold the clock.
    frames(60);
    EXPECT_LT(timer().textCount, 29.1f);
    EXPECT_GT(timer().textCount, 28.9f);
}

// A close-up that holds its last frame keeps the view while its camera is on; switching the camera off gives it back.
TEST_F(MyTimerTest, aCloseUpHoldingItsLastFrameHoldsTheClockWhileItsCameraIsOn) {
    loadWithTimer(
        std::vector<float>(10, 30), 3, true,
        nlohmann::json::array(
            {{{"name", "Close Cam"}, {"components", {{{"type", "Camera"}}}}},
             {{"name", "Close Up"},
              {"components",
               {{{"type", "CutscenePlayer"},
                 {"camera", "Close Cam"},
                 {"playOnStart", true},
                 {"cutscene", {{"duration", 1}, {"onEnd", "hold"}, {"tracks", nlohmann::json::array()}}}}}}}}));
    walk();
    // 3 s, well past the close-up's 1 s length, so what holds the clock now is the kept last frame
    // and not a playing cutscene.
    frames(180);
    ASSERT_TRUE(component<CutscenePlayer>("Close Up").isHolding());
    EXPECT_FLOAT_EQ(timer().textCount, 30);
    // Only the camera goes off. The cutscene is left alone, so the clock must depend on the camera
    // and not merely on the player still holding.
    object("Close Cam").setActive(false);
    frames(60);
    EXPECT_NEAR(timer().textCount, 29, 0.05f);
}

// Stands in for an ad network showing a full-screen ad.
class ScreenCover : public EngineSystem {
public:
    // The engine builds the system itself through ensureSystem and hands itself over, so the
    // constructor takes an engine even though it has no use for one here.
    explicit ScreenCover(Engine&) {}
    bool covering = false;
    bool coversScreen() const override { return covering; }
};

TEST_F(MyTimerTest, theClockWaitsWhileAnAdOrAPanelHoldsTheScreen) {
    // The skip question is a modal panel like the pause: she cannot play while it waits for an answer.
    loadWithTimer(std::vector<float>(10, 30), 3, true,
                  nlohmann::json::array({{{"name", "Skip Question"},
                                          {"active", false},
                                          {"components", {{{"type", "ModalPanel"}, {"order", 20}}}}}}));
    walk();
    auto& ad = engine.ensureSystem<ScreenCover>();
    // Two different ways of holding the screen, a system that covers it and an open modal panel,
    // go through the same steps. She keeps walking throughout, so a stopped clock is due to the
    // hold alone.
    const std::function<void(bool)> holds[] = {[&](bool on) { ad.covering = on; },
                                               [&](bool on) { object("Skip Question").setActive(on); }};
    float left = 30;
    for (const auto& hold : holds) {
        hold(true);
        frames(120);
        EXPECT_FLOAT_EQ(timer().textCount, left) << "the clock ran while the screen was held";
        hold(false);
        frames(60);
        left -= 1;
        EXPECT_NEAR(timer().textCount, left, 0.05f);
        // Takes the measured time and not the expected one: the next round compares exactly, and a
        // difference within the 0.05 allowed above would fail there.
        left = timer().textCount;
    }
}

TEST_F(MyTimerTest, theLabelTurnsRedJustBelowTenSecondsAndStaysRed) {
    loadWithTimer(std::vector<float>(10, 10.5f), 0);
    walk();
    // 10.5 less 0.5 is exactly 10, which is not yet below the limit; the following step leaves
    // 9.75 and turns the label red.
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(timer().textCount, 10.0f);
    EXPECT_EQ(colour(), kGreen) << "at exactly 10 s the scene's colour stays";
    frames(1, 0.25f);
    EXPECT_EQ(colour(), MyTimer::kRed);
    object("Timer").setActive(false);
    // Enabling again sets the count back to 10.5, above the limit, so the red seen after this is
    // left over and not newly set.
    object("Timer").setActive(true);
    frames(1);
    EXPECT_GT(timer().textCount, 10.0f);
    EXPECT_EQ(colour(), MyTimer::kRed) << "nothing sets the colour back";
}

TEST_F(MyTimerTest, runningOutReportsOneFailureAlthoughTheLabelIsSetEveryFrame) {
    loadWithTimer(std::vector<float>(10, 1), 5);
    walk();
    // Half a second is left, which rounds up to 0:01, so the label reaches 0:00 here only when the
    // count is really at zero.
    frames(1, 0.5f);
    EXPECT_EQ(text(), "0:01");
    EXPECT_EQ(failures(), 0u);
    frames(1, 0.5f);
    EXPECT_EQ(text(), "0:00");
    EXPECT_TRUE(timer().setval);
    EXPECT_EQ(failures(), 1u) << "reported in the frame the time ran out";
    // Overwritten by hand to show that the timer still writes its label in each frame after
    // running out, while the report is not repeated with it.
    component<TextLabel>("Timer").text = "changed";
    frames(30);
    EXPECT_EQ(text(), "0:00");
    EXPECT_EQ(failures(), 1u);
    // With the 30 frames above this makes 61, just past the 1 s delay of the report.
    frames(31);
    EXPECT_TRUE(active("Canvas/GameOverPanel")) << "the game-over panel follows 1 s later";
    frames(120);
    EXPECT_EQ(failures(), 0u) << "never reported again";
    EXPECT_LT(timer().textCount, -2.0f) << "the count goes on below zero";
}

TEST_F(MyTimerTest, enablingAgainRestartsTheFullTimeWithoutASecondFailure) {
    loadWithTimer(std::vector<float>(10, 1), 2);
    walk();
    frames(2, 0.5f);
    frames(70);
    ASSERT_TRUE(active("Canvas/GameOverPanel"));
    // Hidden again so that a second report, if there were one, would be seen by the panel coming
    // back.
    object("Canvas/GameOverPanel").setActive(false);

    object("Timer").setActive(false);
    frames(5);
    object("Timer").setActive(true);
    // The full time is back as soon as the timer is enabled, before a frame has run. The axis is
    // still held, so the count goes down from the next frame.
    EXPECT_FLOAT_EQ(timer().textCount, 1);
    frames(1, 0.5f);
    EXPECT_EQ(text(), "0:01");
    frames(1, 0.5f);
    EXPECT_EQ(text(), "0:00");
    EXPECT_EQ(failures(), 0u);
    // Longer than the 1 s delay of a report, so the second time at zero would have shown the panel
    // by now.
    frames(70);
    EXPECT_FALSE(active("Canvas/GameOverPanel"));
}

TEST_F(MyTimerTest, aStoredActivityWithoutATimeWarnsAndShowsNoCountdown) {
    struct Case {
        int activity;
        std::size_t entries;
    };
    // 12 and -1 lie outside ten entries, and 5 is an ordinary activity but the list has just
    // three. The scene has no controller because GameManager warns about a bad index too, and the
    // single warning counted here must be the timer's.
    for (const Case c : {Case{12, 10}, Case{-1, 10}, Case{5, 3}}) {
        loadWithTimer(std::vector<float>(c.entries, 1), c.activity, false);
        EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u) << c.activity;
        frames(120);
        // The text is still the one from the scene, so the timer has never written its label, not
        // even a 0:00.
        EXPECT_EQ(text(), "--") << c.activity;
        EXPECT_FALSE(timer().setval);
        EXPECT_TRUE(errors().empty());
        log.clear();
    }
}

} // namespace
} // namespace errands::testing
