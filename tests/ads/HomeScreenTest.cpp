/*
 * Drives the mediation interstitial and banner through HomeScreen and checks its status label, its
 * log lines and the order of network calls. The scripted mediation network decides whether loads
 * fill and shows succeed; HomeScreen reacts to its events on later frames, so the tests alternate
 * calls with counted frames, 60 to a second. Most expectations rest on startAds having cleared the
 * start-up log and calls, while the tests of start-up itself load the scene directly.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class HomeScreenTest : public AdsFixture {
protected:
    HomeScreen& home() { return *HomeScreen::instance; }
    std::string status() { return component<TextLabel>("Ads/Status").text; }
    std::string bannerLabel() { return component<TextLabel>("Ads/BannerButton/Text").text; }
    // Counts only interstitial loads for the mediation identifier, so banner calls and placement
    // loads do not disturb the retry timing.
    std::size_t mediationLoads() {
        std::size_t n = 0;
        for (const auto& call : mediation().callTexts()) {
            n += call == "mediation: load interstitial " + maxInit() ? 1 : 0;
        }
        return n;
    }
    // Changes only the fill rate, so a load that fails reports the scripted code 204 and nothing
    // else about the network differs.
    void noFill() {
        auto b = scriptedMediation();
        b.fillRate = 0;
        mediation().setBehaviour(b);
    }
};

TEST_F(HomeScreenTest, loadFailuresRetryAfterTwoFourEightSixteenAndThirtyTwoSecondsThenEverySixtyFour) {
    noFill();
    loadNow("Splash");
    frames(1);
    // Waits at most ten frames for the first failure, since initialisation and the first load each
    // answer on a later frame. Stopping at the first failure puts the loop below at the start of
    // the 2 s wait.
    for (int i = 0; i < 10 && home().interstitialRetryAttempt == 0; ++i) {
        frames(1);
    }
    // The wait doubles with each failure in a row and stops growing at 64 s: the sixth failure
    // gives 64, and so does the seventh.
    for (int delay : {2, 4, 8, 16, 32, 64, 64}) {
        EXPECT_EQ(status(), "Load failed: 204\nRetrying in " + std::to_string(delay) + "s...");
        const std::size_t loads = mediationLoads();
        // Stops one frame short of the delay. For 2 s that is 119 frames without a new load; frame
        // 120 makes it.
        frames(delay * 60 - 1);
        EXPECT_EQ(mediationLoads(), loads) << delay;
        frames(1);
        EXPECT_EQ(mediationLoads(), loads + 1) << delay;
        // The failure is answered one frame after the request. That frame raises the attempt count
        // and writes the next delay into the label.
        frames(1);
    }
    // One failure before the loop and one at the end of each of its seven passes make eight.
    EXPECT_EQ(home().interstitialRetryAttempt, 8);
    EXPECT_EQ(log.count(LogLevel::Log, "Interstitial failed to load with error code: 204"), 8u);

    // A load that fills resets the count: the next failure waits 2 s again.
    mediation().setBehaviour(scriptedMediation());
    // The eighth failure left a 64 s wait running. Its last frame requests the load and the extra
    // frame brings the answer.
    frames(64 * 60 + 1);
    EXPECT_EQ(home().interstitialRetryAttempt, 0);
    EXPECT_TRUE(log.contains(LogLevel::Log, "Interstitial loaded"));
    home().ShowInterstitial();
    noFill();
    // The show ends after 5 s and its dismissal requests a load, which fails one frame later. As
    // the count was back at 0, this is attempt 1 with a 2 s wait.
    frames(5 * 60 + 1);
    EXPECT_EQ(home().interstitialRetryAttempt, 1);
    EXPECT_EQ(status(), "Load failed: 204\nRetrying in 2s...");
}

TEST_F(HomeScreenTest, aShownInterstitialIsRequestedAgainAfterADisplayFailureAndAfterItIsDismissed) {
    auto failing = scriptedMediation();
    failing.displayFailRate = 1;
    failing.displayErrorCodes = {-23};
    mediation().setBehaviour(failing);
    startAds();
    home().ShowInterstitial();
    EXPECT_EQ(infos(), Strings{"Showing applovininit ad now..."});
    // Showing also makes two placement interstitial requests, in the same call and before the
    // display result is known.
    EXPECT_EQ(calls(), (Strings{"mediation: show interstitial " + maxInit(), "placement: load interstitial " + fbInit(),
                                "placement: load interstitial " + fbInit()}));
    clearCalls();
    // The display failure arrives on the next frame, and its handler requests a replacement at
    // once.
    frames(1);
    EXPECT_EQ(infos().back(), "Interstitial failed to display with error code: -23");
    EXPECT_EQ(calls(), (Strings{"mediation: load interstitial " + maxInit()}));

    mediation().setBehaviour(scriptedMediation());
    // Lets the load requested after the failure fill, so that the next show has an ad ready.
    frames(1);
    home().ShowInterstitial();
    ASSERT_TRUE(mediation().shownAd().has_value());
    clearCalls();
    frames(5 * 60);
    EXPECT_FALSE(mediation().shownAd().has_value());
    EXPECT_EQ(infos().back(), "Interstitial dismissed");
    EXPECT_EQ(calls(), (Strings{"mediation: load interstitial " + maxInit()}));
}

TEST_F(HomeScreenTest, notReadyItSaysSoRequestsAgainAndAsksThePlacementNetwork) {
    noFill();
    startAds();
    home().ShowInterstitial();
    EXPECT_EQ(status(), "Ad not ready");
    EXPECT_EQ(infos(), Strings{"applovin init not loaded"});
    EXPECT_EQ(calls(),
              (Strings{"mediation: load interstitial " + maxInit(), "placement: load interstitial " + fbInit()}));
    // The second request must not subscribe the handlers again, or one load event would be handled
    // twice.
    EXPECT_EQ(mediation().onInterstitialLoaded.listenerCount(), 1u) << "the events stay subscribed once";
}

TEST_F(HomeScreenTest, theBannerIsCreatedHiddenAtTheTopAndTheToggleNamesTheNextAction) {
    startAds();
    ASSERT_TRUE(mediation().hasBanner(maxBanner()));
    const auto& banner = mediation().banners().at(maxBanner());
    EXPECT_FALSE(banner.visible);
    EXPECT_EQ(banner.position, MediationAdNetwork::BannerPosition::TopCenter);
    EXPECT_EQ(banner.background, (Color{0, 0, 0, 1}));

    home().ToggleBannerVisibility();
    EXPECT_TRUE(home().isBannerShowing);
    EXPECT_TRUE(mediation().isBannerVisible(maxBanner()));
    EXPECT_EQ(bannerLabel(), "Hide Banner");
    home().ToggleBannerVisibility();
    EXPECT_FALSE(home().isBannerShowing);
    EXPECT_FALSE(mediation().isBannerVisible(maxBanner()));
    EXPECT_EQ(bannerLabel(), "Show Banner");
}

TEST_F(HomeScreenTest, withoutItsLabelAndButtonItStillWorks) {
    noFill();
    auto bare = sceneWith({adsObject()});
    // Index 5 is the HomeScreen entry in the list built by adsObject; adding a component before it
    // there would replace the wrong one here. The bare entry has neither label nor button path.
    bare["objects"][0]["components"][5] = {{"type", "HomeScreen"}};
    addScene("Bare", bare.dump());
    startAds("Bare");
    home().ShowInterstitial();
    home().ToggleBannerVisibility();
    EXPECT_TRUE(home().isBannerShowing);
    // Three seconds cover the 2 s retry, which reports its status with no label to write to.
    frames(3 * 60);
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST_F(HomeScreenTest, theSdkKeyGoesIntoTheSdkAndNowhereElse) {
    const std::string key = engine.settings().get(AddIds::kMediationSdkKey);
    ASSERT_EQ(key.size(), 86u);
    auto flaky = scriptedMediation();
    // Half the loads and half the displays fail, so the messages of both outcomes end up in the
    // log that is searched. The scene is loaded without startAds, which would clear the lines and
    // calls made during initialisation.
    flaky.fillRate = 0.5f;
    flaky.displayFailRate = 0.5f;
    mediation().setBehaviour(flaky);
    loadNow("Splash");
    frames(10);
    for (int i = 0; i < 20; ++i) {
        AddsCalling::Show_Ads();
        AddsCalling::Show_Rewarded_Ads();
        home().ShowInterstitial();
        home().ToggleBannerVisibility();
        // Seven seconds outlast a 5 s show, so the ads of one round end before the next begins.
        frames(7 * 60);
    }
    EXPECT_TRUE(mediation().isInitialized());
    EXPECT_TRUE(mediation().hasSdkKey());
    // Guards the search below against passing merely because little was logged.
    ASSERT_GT(lines().size(), 50u);
    for (const auto& line : lines()) {
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    }
    for (const auto& call : calls()) {
        EXPECT_EQ(call.find(key), std::string::npos) << call;
    }
}

TEST_F(HomeScreenTest, aMalformedSdkKeyLeavesTheNetworkUninitialisedAndIsNotLogged) {
    // Has to be set before the scene loads, because the SDK is initialised in the frames that
    // follow.
    engine.settings().set(AddIds::kMediationSdkKey, "wrong-key-value");
    loadNow("Splash");
    frames(10);
    EXPECT_FALSE(mediation().isInitialized());
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "mediation ad network: the SDK key is missing or malformed; the SDK is not initialised"));
    for (const auto& line : lines()) {
        EXPECT_EQ(line.text.find("wrong-key-value"), std::string::npos) << line.text;
    }
}

} // namespace
} // namespace errands::testing
