/*
 * Pins down which network an ad request reaches, given the stored switches POP, Show_Ads, banner
 * and AmazonAds. A fresh store leads to a video; showing one sets POP, and later requests go to
 * the placement network until the switches are reset. The tests compare the ordered list of
 * network calls, so a changed order fails as well as a changed target. Frames are run between
 * requests to let a shown ad close, and clearCalls() then separates one request from the next.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class AddsCallingTest : public AdsFixture {};

TEST_F(AddsCallingTest, aFreshStoresFirstStandardAdShowsAVideoMarksTheSwitchesAndTheBannerJoinsInTheSameCall) {
    startAds();
    // The starting values the rest relies on: both switches at 0 lead to the video, and banner
    // mode 1 lets the top banner join in.
    ASSERT_EQ(pref("POP"), 0);
    ASSERT_EQ(pref("Show_Ads"), 0);
    ASSERT_EQ(pref("banner"), 1);
    ASSERT_TRUE(VideoAdsHelper::IsReady("video"));

    AddsCalling::Show_Ads();
    EXPECT_EQ(pref("POP"), 1);
    EXPECT_EQ(pref("Show_Ads"), 1);
    // No frame has run yet, so this whole sequence happens inside Show_Ads(): the video first,
    // then the loads for later requests, and the banner last.
    EXPECT_EQ(calls(), (Strings{"video: show video", "mediation: load interstitial " + maxInit()} + preloads() +
                        Strings{"placement: load banner " + fbBanner()}));
    ASSERT_TRUE(video().shownAd().has_value());
    EXPECT_EQ(video().shownAd()->placement, "video");
    EXPECT_EQ(infos(), Strings{"Showing Vidmark ad now..."});

    frames(1);
    ASSERT_EQ(placement().shownBanners().size(), 1u);
    EXPECT_EQ(placement().shownBanners()[0]->position(), PlacementAdNetwork::AdPosition::Top);
    // 300 frames are five seconds at 60 a second, enough for the video to close by itself.
    frames(5 * 60);
    EXPECT_FALSE(video().shownAd().has_value()) << "headless, the video closes after its time";
    EXPECT_TRUE(log.contains(LogLevel::Log, "The ad was successfully shown."));
    EXPECT_TRUE(errors().empty()) << errors()[0];
}

TEST_F(AddsCallingTest, aVideoThatIsNotReadyWithShowAdsZeroOnlyWarnsAndPreloads) {
    auto behaviour = scriptedVideo();
    // Set before startAds(), so that no video can have been loaded by the time the ad is
    // requested.
    behaviour.fillRate = 0;
    video().setBehaviour(behaviour);
    startAds();

    AddsCalling::Show_Ads();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(warnings(), Strings{"Unable to show ad. The ad placement zone video is not ready."});
    // Only the preloads are made. The banner load that follows a shown video is absent, and both
    // switches stay at 0 because nothing was shown.
    EXPECT_EQ(calls(), preloads());
    EXPECT_EQ(pref("POP"), 0);
    EXPECT_EQ(pref("Show_Ads"), 0);
    frames(60);
    EXPECT_FALSE(video().shownAd().has_value());
    EXPECT_FALSE(mediation().shownAd().has_value());
    EXPECT_FALSE(placement().shownAd().has_value());
    EXPECT_TRUE(placement().shownBanners().empty());
}

TEST_F(AddsCallingTest, afterAShownVideoTheStandardAdIsThePlacementInterstitialUntilAddsIsCreatedAgain) {
    addScene("Other", sceneWith({{{"name", "Copy"}, {"components", {{{"type", "Adds"}}}}}}).dump());
    startAds();
    AddsCalling::Show_Ads();
    // Six seconds let the video close, so the next request is not made on top of it.
    frames(6 * 60);
    clearCalls();
    log.clear();

    AddsCalling::Show_Ads();
    // The interstitial is requested before the banner is renewed, and the old banner is disposed
    // before its replacement loads.
    EXPECT_EQ(calls(), (Strings{"placement: show interstitial " + fbInit(), "placement: dispose banner " + fbBanner(),
                                "placement: load banner " + fbBanner()}));
    EXPECT_EQ(infos(), Strings{"Showing fbinit ad now..."});
    ASSERT_TRUE(placement().shownAd().has_value());
    EXPECT_EQ(placement().shownAd()->kind, "interstitial");

    // A new load of a scene holding Adds: the copy removes itself but sets the rotation back to a video ad.
    loadNow("Other");
    frames(2);
    EXPECT_EQ(engine.findRoot("Copy"), nullptr);
    EXPECT_EQ(pref("Show_Ads"), 0);
    frames(6 * 60);
    clearCalls();
    AddsCalling::Show_Ads();
    EXPECT_EQ(calls().front(), "video: show video");
}

TEST_F(AddsCallingTest, bannerModeZeroNeverRequestsTheTopBanner) {
    // With neither SmartBanner nor TopBanner given, Adds stores banner mode 0, which the check
    // after startAds() confirms.
    addScene("No Banner", sceneWith({adsObject({{"type", "Adds"}})}).dump());
    startAds("No Banner");
    ASSERT_EQ(pref("banner"), 0);
    for (int pop : {0, 1}) {
        for (int showAds : {0, 1}) {
            setPref("POP", pop);
            setPref("Show_Ads", showAds);
            clearCalls();
            AddsCalling::Show_Ads();
            // Running six seconds lets the ad close and also catches banner calls made on later
            // frames, not just those inside the request.
            frames(6 * 60);
            for (const auto& call : calls()) {
                EXPECT_EQ(call.find("banner"), std::string::npos) << call << " with POP " << pop;
            }
        }
    }
}

TEST_F(AddsCallingTest, rewardedAdsGoToTheVideoNetworkUntilAVideoWasShownThenToThePlacementRewardedVideo) {
    startAds();
    AddsCalling::Show_Rewarded_Ads();
    EXPECT_EQ(calls(), (Strings{"video: show video", "mediation: load interstitial " + maxInit()} + preloads()));
    EXPECT_EQ(pref("POP"), 1);
    frames(6 * 60);
    // The second request can only show a rewarded video that has finished loading, so the test
    // stops here if the preload did not arrive.
    ASSERT_TRUE(RewardedVideoAdScene::instance->isLoaded);
    clearCalls();

    AddsCalling::Show_Rewarded_Ads();
    // Showing uses up the loaded video, so a new load follows at once for the next request.
    EXPECT_EQ(calls(), (Strings{"placement: show rewarded video " + fbRewarded(),
                                "placement: load rewarded video " + fbRewarded()}));
    ASSERT_TRUE(placement().shownAd().has_value());
    EXPECT_EQ(placement().shownAd()->kind, "rewarded video");
}

TEST_F(AddsCallingTest, anAmazonSwitchOtherThanZeroRequestsNothing) {
    startAds();
    // All four requests are expected to be silent as well: they leave no network call and no log
    // line.
    setPref("AmazonAds", 1);
    setPref("POP", 1);
    AddsCalling::Show_Ads();
    AddsCalling::Show_Rewarded_Ads();
    AddsCalling::Pannels_Banner();
    AddsCalling::Amazon_Show_Ads();
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(AddsCallingTest, ratingOpensTheGamesStorePageAndMoreGamesOpensItsSettingEvenWhenEmpty) {
    // startAds() is not needed here, since these two requests go to the device and not to an ad
    // network.
    AddsCalling::Show_Rating();
    EXPECT_EQ(opened, Strings{"market://details?id=com.familyerrands.game"});

    ASSERT_EQ(engine.settings().get("ads.MoreGamesURL"), "");
    AddsCalling::More_Games();
    // The one entry is still the rating page; the refused request adds a warning instead of a
    // second entry.
    EXPECT_EQ(opened.size(), 1u) << "the device refuses an empty address";
    EXPECT_EQ(warnings().size(), 1u);

    engine.settings().set("ads.MoreGamesURL", "https://maker.example/games");
    AddsCalling::More_Games();
    EXPECT_EQ(opened.back(), "https://maker.example/games");
}

TEST_F(AddsCallingTest, withoutTheAdaptersARequestThrowsAMissingReference) {
    // The layer reports a missing adapter to its caller, which decides to ignore it.
    EXPECT_THROW(AddsCalling::Show_Ads(), MissingReference);
    // With POP at 0 the request fails on the video route and with POP at 1 on the placement route,
    // so both report the missing adapter by throwing.
    setPref("POP", 1);
    EXPECT_THROW(AddsCalling::Show_Rewarded_Ads(), MissingReference);
    EXPECT_THROW(AddsCalling::Top_Banner(), MissingReference);
    EXPECT_THROW(AddsCalling::Remove_Banner(), MissingReference);
}

} // namespace
} // namespace errands::testing
