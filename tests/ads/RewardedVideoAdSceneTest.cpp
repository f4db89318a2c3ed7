/*
 * Takes rewarded videos through showing, validation, closing and a destroyed screen, and checks
 * the fallback when none is loaded. A show immediately requests a replacement, so the ad on the
 * screen and the one held by the scene object are different while it plays. Validation results end
 * in the log alone: the cash preference stays at 0 whatever the server answers.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class RewardedVideoAdSceneTest : public AdsFixture {
protected:
    RewardedVideoAdScene& rewarded() { return *RewardedVideoAdScene::instance; }
    void loadRewarded() {
        rewarded().LoadRewardedVideo();
        frames(1);
        // A failed ASSERT leaves only this helper; the calling test carries on. It needs a void
        // function, so the helper cannot return the ad.
        ASSERT_TRUE(rewarded().isLoaded);
        log.clear();
        clearCalls();
    }
};

TEST_F(RewardedVideoAdSceneTest, aLoadedVideoIsShownAndReplacedAndItsOutcomeIsOnlyLogged) {
    startAds();
    // A rate of 1 validates every video and 0 none, so the two passes cover both log lines.
    for (float validation : {1.0f, 0.0f}) {
        auto behaviour = scriptedPlacement();
        behaviour.validationRate = validation;
        placement().setBehaviour(behaviour);
        loadRewarded();
        // Must be taken before the show, which swaps rewardedVideoAd for the replacement within
        // the same call.
        auto shown = rewarded().rewardedVideoAd;
        EXPECT_EQ(shown->reward().userId, "USER_ID");
        EXPECT_EQ(shown->reward().currency, "REWARD_ID");

        rewarded().ShowRewardedVideo();
        EXPECT_EQ(calls(), (Strings{"placement: show rewarded video " + fbRewarded(),
                                    "placement: load rewarded video " + fbRewarded()}));
        EXPECT_NE(rewarded().rewardedVideoAd, shown);
        frames(5 * 60);
        // The replacement's load line comes between the impression and the validation, because it
        // fills while the first video is still playing.
        EXPECT_EQ(infos(), (Strings{"RewardedVideo ad logged impression.", "RewardedVideo ad loaded.",
                                    validation > 0 ? "Rewarded video ad validated by server"
                                                   : "Rewarded video ad not validated, or no response from server",
                                    "Rewarded video ad did close."}));
        EXPECT_TRUE(shown->isDisposed());
        EXPECT_TRUE(rewarded().isLoaded) << "the replacement stays loaded";
        EXPECT_EQ(pref("cash"), 0);
    }
}

TEST_F(RewardedVideoAdSceneTest, aScreenEndedWithoutACloseSaysNoRewardIsDue) {
    startAds();
    loadRewarded();
    rewarded().ShowRewardedVideo();
    frames(60);
    placement().destroyShownAdScreen();
    // Cleared after the screen is destroyed and before the frame that delivers the event, so only
    // the lines of that event remain.
    log.clear();
    frames(1);
    EXPECT_EQ(infos(), (Strings{"Rewarded video activity destroyed without being closed first.",
                                "Game should resume. User should not get a reward."}));
}

TEST_F(RewardedVideoAdSceneTest, closedEarlyItIsNotValidated) {
    startAds();
    loadRewarded();
    rewarded().ShowRewardedVideo();
    frames(2);
    log.clear();
    placement().closeShownAd();
    frames(1);
    // Neither validation line appears, because the video was closed after two frames of its 5 s.
    EXPECT_EQ(infos(), Strings{"Rewarded video ad did close."});
}

TEST_F(RewardedVideoAdSceneTest, notLoadedItShowsAVideoAdAndRequestsARewardedVideo) {
    auto noFill = scriptedPlacement();
    noFill.fillRate = 0;
    placement().setBehaviour(noFill);
    startAds();
    rewarded().LoadRewardedVideo();
    frames(1);
    EXPECT_EQ(infos(), Strings{"RewardedVideo ad failed to load with error: No fill"});
    clearCalls();
    rewarded().ShowRewardedVideo();
    // The last two calls both request a rewarded video: one ends the preloads of the video ad, the
    // other is the scene object's own reload.
    EXPECT_EQ(calls(), (Strings{"video: show video", "mediation: load interstitial " + maxInit(),
                                "placement: load interstitial " + fbInit()} +
                        preloads() + Strings{"placement: load rewarded video " + fbRewarded()}));
}

} // namespace
} // namespace errands::testing
