// Each errand's payoff, played through by the autoplay player on the build's own scenes: it starts as the errand
// completes, once, ends before the completion panel, and neither it nor its skip moves the panel or the save.
#include "app/Autoplay.h"
#include "support/EngineFixture.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "game/GameTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cmath>
#include <string>

namespace errands::testing {
namespace {

// One run of the test: a zero-based errand, the seconds from its payoff's start to its panel, and
// whether Skip is pressed on the way.
struct PayoffCase {
    int activity;
    // How long after the errand's completion its panel comes, as the errand has always waited.
    double panelAfter;
    bool skip;
};

// Errands 0, 6 and 8 run both ways, and googletest needs each name in a suite to be unique, so the
// way is part of the name: {6, 3, true} becomes Activity6Skipped.
std::string caseName(const ::testing::TestParamInfo<PayoffCase>& info) {
    return "Activity" + std::to_string(info.param.activity) + (info.param.skip ? "Skipped" : "Watched");
}

class EachPayoff : public EngineFixture, public ::testing::WithParamInterface<PayoffCase> {
protected:
    // An ASSERT cannot be used in a constructor, as it returns from the function, so a script that
    // fails to load is reported and replaced by an empty object.
    EachPayoff() {
        registerGameTypes(TypeRegistry::global());
        EXPECT_TRUE(engine.scenes().loadBuildList(Engine::defaultAssetRoot() / "scenes" / "build.json"));
        std::string error;
        auto loaded = Autoplay::loadScript(Engine::defaultAssetRoot() / "autoplay.json", error);
        EXPECT_TRUE(loaded) << error;
        script = loaded.value_or(nlohmann::json::object());
    }
    nlohmann::json script;
};

TEST_P(EachPayoff, playsOnceAsTheErrandCompletesAndEndsBeforeItsPanelWhichComesWhenItAlwaysDid) {
    const PayoffCase c = GetParam();
    // The errand under test is also the newest one unlocked, so completing it must raise the saved
    // value, which the frame callback reads back at two moments.
    PlayerPrefsManager::ActivityPref(c.activity);
    PlayerPrefsManager::UnlockedActivityPref(c.activity);
    AutoplayPlan plan;
    plan.stopAfter = c.activity;
    std::vector<std::string> lines;
    Autoplay player(engine, script, plan, [&](const std::string& line) { lines.push_back(line); });

    int starts = 0;
    bool wasOn = false;
    double startedAt = -1, endedAt = -1, panelAt = -1;
    int unlockedAtStart = -1, unlockedAtPanel = -1;
    bool skipped = false;
    // Steps the engine first and looks afterwards, so each time noted is that of the frame in
    // which the change first shows.
    player.setFrame([&](float dt) {
        engine.step(dt);
        // Looked up again on each frame, so no pointer is kept across a step; a path that is not
        // there leaves null and counts as off.
        SceneObject* payoff = nullptr;
        if (SceneObject* activities = engine.findRoot("Activities");
            activities && c.activity < activities->childCount()) {
            payoff = activities->child(c.activity)->findChild("Cutscene Events");
            payoff = payoff ? payoff->findChild("Payoff") : nullptr;
        }
        const double now = engine.time().time();
        const bool on = payoff && payoff->activeInHierarchy();
        if (on && !wasOn) {
            ++starts;
            startedAt = now;
            unlockedAtStart = PlayerPrefsManager::UnlockedActivityPref();
        }
        if (!on && wasOn && endedAt < 0) {
            endedAt = now;
        }
        wasOn = on;
        // The tenth of a second lets the payoff get going first; the limit of 0.4 s below then
        // leaves about 0.3 s for the skip to take effect.
        if (on && c.skip && !skipped && now - startedAt > 0.1) {
            // The cutscene bar's Skip, as a click would press it.
            engine.findPath("HUD/Cutscene Bar/Skip")->getComponent<Button>()->onClick.invoke();
            skipped = true;
        }
        SceneObject* panel = engine.findPath("HUD/Panels/Complete");
        if (panel && panel->activeInHierarchy() && panelAt < 0) {
            panelAt = now;
            unlockedAtPanel = PlayerPrefsManager::UnlockedActivityPref();
        }
        return true;
    });
    ASSERT_EQ(player.run(engine.scenes().names().front()), 0) << player.failure();

    EXPECT_EQ(starts, 1) << "the payoff plays once";
    // Both times begin at -1, so these stop the test if the payoff or the panel was never seen.
    ASSERT_GE(startedAt, 0);
    ASSERT_GE(panelAt, 0);
    EXPECT_GE(endedAt, startedAt);
    EXPECT_LE(endedAt, panelAt) << "it is over before the completion panel";
    if (c.skip) {
        EXPECT_LT(endedAt - startedAt, 0.4) << "Skip ends it at once";
    } else {
        // For a wait of 2 s the payoff must last over 1.6 s, for 4 s over 3.2 s.
        EXPECT_GT(endedAt - startedAt, c.panelAfter * 0.8) << "watched, it fills the wait for the panel";
    }
    // Holds for the skipped runs too: ending the payoff early must not bring the panel forward.
    EXPECT_NEAR(panelAt - startedAt, c.panelAfter, 0.05) << "the panel (and the save with it) comes when it always did";
    EXPECT_EQ(unlockedAtStart, c.activity) << "nothing is saved before the errand's own moment";
    // Capped, as no errand follows the last: finishing errand 0 unlocks 1.
    EXPECT_EQ(unlockedAtPanel, std::min(c.activity + 1, GameManager::kLastActivity));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Every errand but the drive to the market (which ends as she parks) shows its payoff.
INSTANTIATE_TEST_SUITE_P(Errands, EachPayoff,
                         ::testing::Values(PayoffCase{0, 2, false}, PayoffCase{1, 2, false}, PayoffCase{2, 2, false},
                                           PayoffCase{4, 1, false}, PayoffCase{5, 1, false}, PayoffCase{6, 3, false},
                                           PayoffCase{7, 2, false}, PayoffCase{8, 4, false}, PayoffCase{9, 2, false},
                                           PayoffCase{0, 2, true}, PayoffCase{6, 3, true}, PayoffCase{8, 4, true}),
                         caseName);

} // namespace
} // namespace errands::testing
