/*
 * Follows placement interstitials from the request through the show to the close, and checks what
 * happens when none is loaded. ShowInterstitial uses up the loaded ad; without one it requests a
 * new ad and falls back to the mediation interstitial, then to a video ad. Results reach the scene
 * object as events on later frames, so each test runs frames between an action and its expected
 * log lines. The calls of all networks are compared in one sequence, which makes the order of the
 * fallbacks part of the check.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class InterstitialAdSceneTest : public AdsFixture {};

TEST_F(InterstitialAdSceneTest, createdItRequestsTheFirstInterstitialWhichShowsOnceLoaded) {
    loadNow("Splash");
    EXPECT_EQ(placement().callTexts().front(), "placement: initialize");
    EXPECT_TRUE(placement().isInitialized());
    // The request has been made during loading, but its answer needs a frame.
    EXPECT_FALSE(InterstitialAdScene::instance->isLoaded);
    frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Log, "Interstitial ad loaded."));
    ASSERT_TRUE(InterstitialAdScene::instance->isLoaded);
    frames(10);
    log.clear();
    clearCalls();

    InterstitialAdScene::instance->ShowInterstitial();
    // The flag drops inside the call, not at the close, so a second show cannot use the same ad.
    EXPECT_FALSE(InterstitialAdScene::instance->isLoaded);
    EXPECT_EQ(calls(), (Strings{"placement: show interstitial " + fbInit()}));
    EXPECT_EQ(infos(), Strings{"Showing fbinit ad now..."});
    frames(1);
    EXPECT_EQ(infos(), (Strings{"Showing fbinit ad now...", "Interstitial ad logged impression."}));
    // Covers the 5 s show. The close handler then disposes the ad object as well as setting
    // didClose.
    frames(5 * 60);
    EXPECT_EQ(infos().back(), "Interstitial ad did close.");
    EXPECT_TRUE(InterstitialAdScene::instance->didClose);
    EXPECT_TRUE(InterstitialAdScene::instance->interstitialAd->isDisposed());
    EXPECT_FALSE(placement().shownAd().has_value());
}

TEST_F(InterstitialAdSceneTest, notLoadedItFallsBackToTheMediationInterstitialAndThenToAVideoAd) {
    auto noFill = scriptedPlacement();
    noFill.fillRate = 0;
    placement().setBehaviour(noFill);
    startAds();
    ASSERT_FALSE(InterstitialAdScene::instance->isLoaded);

    // The mediation interstitial is ready.
    InterstitialAdScene::instance->ShowInterstitial();
    EXPECT_EQ(infos(), (Strings{"fbinit not loaded", "Showing applovininit ad now..."}));
    // The first load replaces the missing placement ad. The two after the mediation show are the
    // requests HomeScreen makes with each successful show.
    EXPECT_EQ(calls(),
              (Strings{"placement: load interstitial " + fbInit(), "mediation: show interstitial " + maxInit(),
                       "placement: load interstitial " + fbInit(), "placement: load interstitial " + fbInit()}));

    // Neither is: a video ad.
    auto mediationNoFill = scriptedMediation();
    mediationNoFill.fillRate = 0;
    mediation().setBehaviour(mediationNoFill);
    // Six seconds let the 5 s mediation show end and its reload fail, which leaves neither
    // interstitial ready.
    frames(6 * 60);
    ASSERT_FALSE(mediation().isInterstitialReady(maxInit()));
    log.clear();
    clearCalls();
    InterstitialAdScene::instance->ShowInterstitial();
    EXPECT_EQ(infos(), (Strings{"fbinit not loaded", "Showing Vidmark ad now..."}));
    // The video is shown before the mediation and placement interstitials are requested again; the
    // three preloads of a video ad request close the sequence.
    EXPECT_EQ(calls(),
              (Strings{"placement: load interstitial " + fbInit(), "video: show video",
                       "mediation: load interstitial " + maxInit(), "placement: load interstitial " + fbInit()} +
               preloads()));
}

TEST_F(InterstitialAdSceneTest, failuresClicksAndAScreenEndedWithoutACloseAreLogged) {
    auto noFill = scriptedPlacement();
    noFill.fillRate = 0;
    noFill.errorTexts = {"Network Error"};
    placement().setBehaviour(noFill);
    loadNow("Splash");
    frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Log, "Interstitial ad failed to load with error: Network Error"));

    auto clicky = scriptedPlacement();
    clicky.clickRate = 1;
    placement().setBehaviour(clicky);
    InterstitialAdScene::instance->LoadInterstitial();
    frames(1);
    InterstitialAdScene::instance->ShowInterstitial();
    // Three of the five seconds leave time for the click while the ad is still up, so there is a
    // screen to destroy.
    frames(3 * 60);
    EXPECT_TRUE(log.contains(LogLevel::Log, "Interstitial ad clicked."));
    log.clear();
    placement().destroyShownAdScreen();
    frames(1);
    EXPECT_EQ(infos(), (Strings{"Interstitial activity destroyed without being closed first.", "Game should resume."}));
    EXPECT_FALSE(placement().shownAd().has_value());
}

TEST_F(InterstitialAdSceneTest, anInterstitialReplacedWhileOnTheScreenStaysUpAndClosesAsItself) {
    startAds();
    InterstitialAdScene::instance->ShowInterstitial();
    // Kept before the reload, which puts a different ad into interstitialAd. Without it the test
    // could not tell which of the two was disposed.
    auto shown = InterstitialAdScene::instance->interstitialAd;
    InterstitialAdScene::instance->LoadInterstitial();
    frames(1);
    ASSERT_TRUE(InterstitialAdScene::instance->isLoaded) << "the new one loaded";
    auto next = InterstitialAdScene::instance->interstitialAd;
    ASSERT_NE(shown, next);
    EXPECT_TRUE(placement().shownAd().has_value());
    // The old ad's close must act on the ad it belongs to. A handler that disposed whatever
    // interstitialAd holds at that moment would destroy the loaded successor.
    frames(5 * 60);
    EXPECT_FALSE(placement().shownAd().has_value());
    EXPECT_TRUE(shown->isDisposed());
    EXPECT_FALSE(next->isDisposed()) << "the closed ad disposes itself, not its successor";
    EXPECT_TRUE(next->isLoaded());
}

} // namespace
} // namespace errands::testing
