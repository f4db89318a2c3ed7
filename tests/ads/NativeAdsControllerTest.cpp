/*
 * Switches a panel carrying NativeAdsController on and off and checks the ad requests this causes.
 * Showing it requests a video ad and a placement banner; hiding it removes the banners and loads a
 * new placement one. The hook acts only once the POP preference is set, so the tests choose its
 * value before the scene starts.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class NativeAdsControllerTest : public AdsFixture {
protected:
    NativeAdsControllerTest() {
        // The panel starts inactive, so the first setActive(true) is what runs the hook, after
        // startAds has cleared the calls.
        addScene("Menu", sceneWith({adsObject(), nlohmann::json::parse(R"({"name": "Panel", "active": false,
                                        "components": [{"type": "NativeAdsController"}]})")})
                             .dump());
    }
    void showPanel(bool shown) { object("Panel").setActive(shown); }
};

TEST_F(NativeAdsControllerTest, beforeAnyVideoWasShownThePanelHookRequestsNothing) {
    startAds("Menu");
    ASSERT_EQ(pref("POP"), 0);
    showPanel(true);
    showPanel(false);
    frames(10);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(NativeAdsControllerTest, showingThePanelRequestsTheStandardAdAndHidingItReplacesBothBanners) {
    setPref("POP", 1);
    startAds("Menu");
    showPanel(true);
    EXPECT_EQ(calls(), (Strings{"video: show video", "mediation: load interstitial " + maxInit()} + preloads() +
                        Strings{"placement: load banner " + fbBanner()}));
    // Outlasts the 5 s video and gives the placement banner time to load before the mediation
    // banner is switched on.
    frames(6 * 60);
    HomeScreen::instance->ToggleBannerVisibility();
    ASSERT_TRUE(mediation().isBannerVisible(maxBanner()));
    clearCalls();
    log.clear();

    showPanel(false);
    EXPECT_EQ(calls(), (Strings{"placement: dispose banner " + fbBanner(), "mediation: hide banner " + maxBanner(),
                                "placement: load banner " + fbBanner()}));
    EXPECT_EQ(infos(), Strings{"AdViewTest was destroyed!"});
    EXPECT_FALSE(HomeScreen::instance->isBannerShowing);
    frames(1);
    // The old banner was disposed before the new load, so one banner is shown and not two.
    EXPECT_EQ(placement().shownBanners().size(), 1u);
}

TEST_F(NativeAdsControllerTest, removeBannerLeavesAHiddenMediationBannerAlone) {
    startAds("Menu");
    AddsCalling::Remove_Banner();
    // The log line comes even when there is nothing to dispose, while a hide call is made only for
    // a visible mediation banner.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(infos(), Strings{"AdViewTest was destroyed!"});
}

} // namespace
} // namespace errands::testing
