// The autoplay player on the build's own scenes: the whole game played through its controls, headless.
#include "app/Autoplay.h"
#include "support/EngineFixture.h"

#include "activities/Activity.h"
#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "game/GameTypes.h"
#include "platform/adnetworks/FullScreenAdCap.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/core/JsonInput.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <string>
#include <vector>

namespace errands::testing {
namespace {

class AutoplayTest : public EngineFixture {
protected:
    AutoplayTest() {
        registerGameTypes(TypeRegistry::global());
        EXPECT_TRUE(engine.scenes().loadBuildList(Engine::defaultAssetRoot() / "scenes" / "build.json"));
        std::string error;
        auto loaded = Autoplay::loadScript(Engine::defaultAssetRoot() / "autoplay.json", error);
        EXPECT_TRUE(loaded) << error;
        script = loaded.value_or(nlohmann::json::object());
    }

    // Plays from the first scene of the build, as the app does; returns the exit code.
    int play(const AutoplayPlan& plan) {
        Autoplay player(engine, script, plan, [this](const std::string& line) { lines.push_back(line); });
        const int code = player.run(engine.scenes().names().front());
        results = player.results();
        failure = player.failure();
        return code;
    }
    // "activity:outcome" per line of the run.
    std::vector<std::string> outcomes() const {
        std::vector<std::string> out;
        for (const auto& r : results) {
            out.push_back(std::to_string(r.activity) + ":" + r.outcome);
        }
        return out;
    }
    std::string transcript() const {
        std::string out;
        for (const auto& l : lines) {
            out += l + "\n";
        }
        return out;
    }

    nlohmann::json script;
    std::vector<std::string> lines;
    std::vector<Autoplay::Result> results;
    std::string failure;
};

// Every frame a network shows a full-screen ad: how much had been played, and whether it covered an errand under
// way (the play screen, the pause or the completion panel) rather than the loading screen between two.
class AdWatch : public EngineSystem {
public:
    explicit AdWatch(Engine& engine) : engine_(engine) {}
    int order() const override { return 301; } // after the networks
    void beforeUpdate() override {
        look(engine_.system<VideoAdNetwork>());
        look(engine_.system<PlacementAdNetwork>());
        look(engine_.system<MediationAdNetwork>());
    }

    std::vector<std::string> shown;    // "<network> <kind> after <s> s of play"
    std::vector<std::string> overPlay; // frames an ad covered an errand under way
    double firstPlay = -1;             // play before the first one

private:
    void look(const AdNetworkBase* network) {
        if (!network || !network->shownAd()) {
            return;
        }
        const ShownAd& ad = *network->shownAd();
        const double play = engine_.ensureSystem<FullScreenAdCap>().playSinceStart();
        const std::string what = ad.network + " " + ad.kind + " since " + std::to_string(ad.since);
        if (shown.empty() || shown.back().rfind(what, 0) != 0) {
            shown.push_back(what + " after " + std::to_string(static_cast<int>(play)) + " s of play");
            firstPlay = firstPlay < 0 ? play : firstPlay;
        }
        // Between two errands the loading screen is up over the last one; the next one waits behind the ad.
        bool underWay = false;
        for (const Activity* a : engine_.findComponents<Activity>()) {
            underWay = underWay || (a->isActiveAndEnabled() && a->begun());
        }
        const SceneObject* loading = engine_.findPath("HUD/Panels/Loading");
        if (underWay && !(loading && loading->activeInHierarchy())) {
            overPlay.push_back(what + " over the errand at " + std::to_string(engine_.time().unscaledTime()));
        }
    }

    Engine& engine_;
};

class EachActivity : public AutoplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(EachActivity, isCompletedThroughTheControlsFromAFreshStoreSetToIt) {
    const int k = GetParam();
    PlayerPrefsManager::ActivityPref(k);
    PlayerPrefsManager::UnlockedActivityPref(k);
    AutoplayPlan plan;
    plan.stopAfter = k;
    ASSERT_EQ(play(plan), 0) << failure;
    EXPECT_EQ(outcomes(), std::vector<std::string>{std::to_string(k) + ":completed"}) << transcript();
    // The completion panel's unlock, then its next: the following errand, or the level selection after the last.
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), std::min(k + 1, GameManager::kLastActivity));
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), std::min(k + 1, GameManager::kLastActivity));
    EXPECT_EQ(engine.activeScene(), k == GameManager::kLastActivity ? "Level Selection" : "Game Play");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Activities, EachActivity, ::testing::Range(0, GameManager::kActivityCount));

// The script has the steps of every errand the game has, in its order.
TEST_F(AutoplayTest, theScriptHasStepsForEachErrandOfTheGame) {
    ASSERT_EQ(script["errands"].size(), static_cast<std::size_t>(GameManager::kActivityCount))
        << "assets/autoplay.json: one entry of \"errands\" per errand (GameManager::kActivityCount)";
}

TEST_F(AutoplayTest, aFullRunFromAFreshStorePlaysAllTenAndEndsInTheLevelSelection) {
    ASSERT_EQ(play({}), 0) << failure;
    std::vector<std::string> all;
    for (int k = 0; k < GameManager::kActivityCount; ++k) {
        all.push_back(std::to_string(k) + ":completed");
    }
    EXPECT_EQ(outcomes(), all) << transcript();
    EXPECT_EQ(lines.back(), "level selection: reached after activity " + std::to_string(GameManager::kLastActivity));
    EXPECT_EQ(engine.prefs().getInt("Activity"), GameManager::kLastActivity);
    EXPECT_EQ(engine.prefs().getInt("UnlockedLevel"), GameManager::kLastActivity);
    EXPECT_EQ(engine.activeScene(), "Level Selection");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Full-screen ads come only at the breaks between errands, never in the first three minutes of play, never over
// an errand under way, its pause or its ending. The player has seen a video before, so the panels' ad hook is on.
TEST_F(AutoplayTest, aFullRunAsksForFullScreenAdsAtTheBreaksButNoneComesInTheFirstThreeMinutesOfPlay) {
    auto& watch = static_cast<AdWatch&>(engine.addSystem(std::make_unique<AdWatch>(engine)));
    engine.prefs().setInt(PrefKeys::Pop, 1);
    ASSERT_EQ(play({}), 0) << failure;
    EXPECT_LT(engine.ensureSystem<FullScreenAdCap>().playSinceStart(), 200) << "the run is about three minutes";
    EXPECT_TRUE(watch.shown.empty()) << watch.shown.front();
    std::size_t heldBack = 0;
    for (const auto& line : log.texts(LogLevel::Log)) {
        heldBack += line.find("held back: only") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(heldBack, 5u) << "the breaks asked, and were told to wait";
}

TEST_F(AutoplayTest, aFullRunMeetsFullScreenAdsOnlyBehindTheLoadingScreenBetweenErrands) {
    auto& watch = static_cast<AdWatch&>(engine.addSystem(std::make_unique<AdWatch>(engine)));
    engine.prefs().setInt(PrefKeys::Pop, 1);
    // The run's ten errands take under three minutes of play: without the first minutes' rule it meets ads.
    engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0);
    ASSERT_EQ(play({}), 0) << failure;
    std::string all;
    for (const auto& s : watch.shown) {
        all += s + "\n";
    }
    ASSERT_GE(watch.shown.size(), 1u) << "a full run meets ads at the breaks";
    EXPECT_TRUE(watch.overPlay.empty()) << watch.overPlay.front() << "\n" << all;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(AutoplayTest, skippingAnActivityAndLettingATimedOneRunOutThenRestartingIt) {
    AutoplayPlan plan;
    plan.skip = {2};
    plan.failFirst = {3};
    plan.stopAfter = 3;
    ASSERT_EQ(play(plan), 0) << failure;
    EXPECT_EQ(outcomes(),
              (std::vector<std::string>{"0:completed", "1:completed", "2:skipped", "3:failed", "3:completed"}))
        << transcript();
    // The drive to the market allows 90 s: the game-over panel came only once they were up.
    EXPECT_GE(results[3].seconds, 90.0);
    // The skip unlocked the next errand like a completion; the failure wrote nothing.
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 4);
    // The skip's rewarded video, asked for in the first minutes of play, is held back: the video layer's own
    // line for a show that failed. Nothing else went wrong.
    EXPECT_EQ(errors(), std::vector<std::string>{"The ad failed to be shown."});
}

TEST_F(AutoplayTest, aStepThatCannotBeDoneStopsTheRunNamingTheStepOnceTheActivityIsOverItsTime) {
    script["activitySeconds"] = 20;
    // The middle of a wall is nowhere she can stand.
    script["errands"][0]["steps"] = nlohmann::json::parse(R"([
        {"click": "HUD/Cutscene Bar/Skip"},
        {"walk": "Town/Home/North Wall", "within": 0.1, "timeout": 300}])");
    EXPECT_EQ(play({}), 1);
    EXPECT_EQ(failure,
              "activity 0 (Breakfast): stuck at step 2 (walk to \"Town/Home/North Wall\") after 20.0 s of game time");
    EXPECT_EQ(lines.back(), failure);
    EXPECT_TRUE(results.empty());
}

// A damaged or edited store: the progress is mended when a run starts (the app's first step, WindowedRunTest shows
// it in the real game), each mend told once, and the game plays.
TEST_F(AutoplayTest, tamperedProgressIsRepairedAtTheStartOfARunAndTheFirstErrandPlays) {
    struct Case {
        std::int32_t activity, unlocked;
        std::int32_t expectedActivity, expectedUnlocked;
        std::vector<std::string> warnings;
    };
    const std::string a = "saved progress: \"Activity\" was ";
    const std::string u = "saved progress: \"UnlockedLevel\" was ";
    const std::vector<Case> cases{
        {3, 5, 3, 5, {}},
        {9, 9, 9, 9, {}},
        {42, -5, 0, 0, {u + "-5, outside 0 to 9; repaired to 0", a + "42, outside 0 to 0; repaired to 0"}},
        {-1, 99, 0, 9, {u + "99, outside 0 to 9; repaired to 9", a + "-1, outside 0 to 9; repaired to 0"}},
        {2147483647,
         -2147483648,
         0,
         0,
         {u + "-2147483648, outside 0 to 9; repaired to 0", a + "2147483647, outside 0 to 0; repaired to 0"}},
        {-2147483648,
         2147483647,
         0,
         9,
         {u + "2147483647, outside 0 to 9; repaired to 9", a + "-2147483648, outside 0 to 9; repaired to 0"}},
        {7, 4, 4, 4, {a + "7, outside 0 to 4; repaired to 4"}},
        {99, 9, 9, 9, {a + "99, outside 0 to 9; repaired to 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.activity) + " / " + std::to_string(c.unlocked));
        PlayerPrefsManager::ActivityPref(c.activity);
        PlayerPrefsManager::UnlockedActivityPref(c.unlocked);
        log.clear();
        PlayerPrefsManager::RepairProgress();
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), c.expectedActivity);
        EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.expectedUnlocked);
        EXPECT_EQ(log.texts(LogLevel::Warning), c.warnings);
        // Once mended, a second start finds nothing to mend.
        log.clear();
        PlayerPrefsManager::RepairProgress();
        EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
    }

    // The soft lock of "Activity" 42 over "UnlockedLevel" -5: mended, the first errand is played through.
    PlayerPrefsManager::ActivityPref(42);
    PlayerPrefsManager::UnlockedActivityPref(-5);
    PlayerPrefsManager::RepairProgress(); // as the app does when a run starts
    AutoplayPlan plan;
    plan.stopAfter = 0;
    ASSERT_EQ(play(plan), 0) << failure;
    EXPECT_EQ(outcomes(), std::vector<std::string>{"0:completed"}) << transcript();
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);
}

} // namespace
} // namespace errands::testing

namespace errands::testing {
namespace {

TEST(AutoplayScriptTest, aScriptNestedPastTheLimitIsRefusedNamingTheFile) {
    const auto file =
        std::filesystem::temp_directory_path() / ("errands-autoplay-" + std::to_string(::getpid()) + ".json");
    auto read = [&](int levels) {
        std::ofstream(file) << "{\"unused\": " << std::string(static_cast<std::size_t>(levels - 1), '[')
                            << std::string(static_cast<std::size_t>(levels - 1), ']') << "}";
        std::string error;
        EXPECT_FALSE(Autoplay::loadScript(file, error));
        return error;
    };
    EXPECT_NE(read(kMaxJsonDepth).find("the script needs"), std::string::npos);
    EXPECT_NE(read(kMaxJsonDepth + 1).find(file.string() + ": nested deeper than 1,024 levels"), std::string::npos);
    EXPECT_NE(read(100'000).find("nested deeper than"), std::string::npos);
    std::filesystem::remove(file);
}

} // namespace
} // namespace errands::testing
