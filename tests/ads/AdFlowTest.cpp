/*
 * Plays one fixed route through menu, level choice and skip under three conditions: no ad objects,
 * a placement network that throws, and networks that work. Each time the route must reach the same
 * scenes and activities, and the log shows how many ad requests failed on the way. The chosen
 * level travels between scenes in the stored activity number, which is checked before the scene
 * that uses it is awaited.
 */
#include "ads/AdsFixture.h"

#include "flow/GameManager.h"
#include "flow/LevelSelection.h"
#include "flow/MainMenu.h"

namespace errands::testing {
namespace {

// The game flow's ad requests, from the build's own front-end scenes into the gameplay scene, while the ad
// layer throws: the flow logs and goes on.
class AdFlowTest : public AdsFixture {
protected:
    // The "Ads" scene is only registered here. A test that never calls startAds() therefore plays
    // without any adapter. EXPECT is used because a fatal ASSERT cannot be used in a constructor.
    AdFlowTest() {
        EXPECT_TRUE(engine.scenes().loadBuildList(Engine::defaultAssetRoot() / "scenes/build.json"));
        addScene("Ads", sceneWith({adsObject()}).dump());
        engine.device().overrideReachability(true);
    }
    // Gives the scene change at most ten frames, then runs one more so that the new scene's
    // objects have had a frame. If the scene is already active the loop is skipped and only that
    // last frame runs.
    bool runUntil(const std::string& scene) {
        for (int i = 0; i < 10 && engine.activeScene() != scene; ++i) {
            frames(1);
        }
        frames(1);
        return engine.activeScene() == scene;
    }
    // Play in the main menu, level 4 in the level selection, then a skip in the gameplay scene.
    void playThroughTheFlow() {
        loadNow("Main Menu");
        frames(1);
        component<MainMenu>("Main Menu").Play();
        ASSERT_TRUE(runUntil("Level Selection"));
        component<LevelSelection>("Level Selection").LevelPlay(4);
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
        ASSERT_TRUE(runUntil("Game Play"));
        EXPECT_EQ(activeActivities(), std::vector<int>{4});
        GameManager::instance->Skip_Yes();
        EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 5);
        // The skip starts from "Game Play", so a matching name alone does not show that the next
        // activity is up; another frame runs before the activities are read.
        ASSERT_TRUE(runUntil("Game Play"));
        frames(1);
        EXPECT_EQ(activeActivities(), std::vector<int>{5});
    }
    std::size_t warningsStartingWith(const std::string& prefix) {
        std::size_t n = 0;
        for (const auto& w : warnings()) {
            // Searching backwards from position 0 can match only at the very start, so a prefix
            // found later in a warning is not counted.
            n += w.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(AdFlowTest, withoutAnyAdapterEveryRequestFailsAndTheFlowGoesOn) {
    // Both switches at 0 and both at 1 select different networks, and every choice must fail in
    // the same harmless way. The log is cleared so that the counts of 2 standard and 1 rewarded
    // belong to one round.
    for (int pop : {0, 1}) {
        setPref("POP", pop);
        setPref("Show_Ads", pop);
        log.clear();
        playThroughTheFlow();
        EXPECT_EQ(warningsStartingWith("standard ad request failed: missing reference to "), 2u) << pop;
        EXPECT_EQ(warningsStartingWith("rewarded ad request failed: missing reference to "), 1u) << pop;
    }
}

TEST_F(AdFlowTest, aNetworkThatThrowsOnEveryCallDoesNotHoldUpTheFlow) {
    startAds("Ads");
    // The scripted behaviour is copied and only its fault is changed, after the ads have started
    // normally, so the failure first appears during play.
    auto broken = scriptedPlacement();
    broken.fault = "SDK crashed";
    placement().setBehaviour(broken);
    playThroughTheFlow();
    EXPECT_EQ(warningsStartingWith("standard ad request failed: placement ad network: SDK crashed"), 2u);
    EXPECT_EQ(warningsStartingWith("rewarded ad request failed: placement ad network: SDK crashed"), 1u);
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST_F(AdFlowTest, withWorkingNetworksTheFlowRequestsItsAdsAndNeverWaitsForThem) {
    startAds("Ads");
    playThroughTheFlow();
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(warningsStartingWith("standard ad request failed"), 0u);
    EXPECT_EQ(warningsStartingWith("rewarded ad request failed"), 0u);
    const auto all = calls();
    EXPECT_EQ(all.front(), "video: show video") << "the first standard ad is a video ad";
    // The video shown first moves the rotation on, so a later standard request must have gone to
    // the placement interstitial; its place in the list does not matter.
    EXPECT_NE(std::find(all.begin(), all.end(), "placement: show interstitial " + fbInit()), all.end());
    EXPECT_EQ(pref("POP"), 1);
}

} // namespace
} // namespace errands::testing
