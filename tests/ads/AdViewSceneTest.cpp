/*
 * Follows the placement banner from request to disposal, including the mediation banner that
 * stands in when a load fails and the renewed show when the screen turns. Top_Banner() and
 * LoadBanner() only start a load; its result arrives with a later frame, so each check of a shown
 * banner comes after frames(). startAds() has to run first, since the banner scene is reached
 * through its static instance.
 */
#include "ads/AdsFixture.h"

namespace errands::testing {
namespace {

using Strings = std::vector<std::string>;

class AdViewSceneTest : public AdsFixture {
protected:
    AdViewScene& banner() { return *AdViewScene::instance; }
    // Changes the fill rate alone and keeps the rest of the scripted behaviour. At 0 the next load
    // fails, at 1 it succeeds.
    void placementFill(float rate) {
        auto b = scriptedPlacement();
        b.fillRate = rate;
        placement().setBehaviour(b);
    }
};

TEST_F(AdViewSceneTest, aFailedPlacementBannerShowsTheMediationBannerAndALaterLoadedOneHidesIt) {
    startAds();
    setPref("POP", 1);
    placementFill(0);
    AddsCalling::Top_Banner();
    EXPECT_FALSE(HomeScreen::instance->isBannerShowing) << "nothing happens inside the call";
    frames(1);
    EXPECT_TRUE(HomeScreen::instance->isBannerShowing);
    EXPECT_TRUE(mediation().isBannerVisible(maxBanner()));
    EXPECT_TRUE(placement().shownBanners().empty());

    placementFill(1);
    // Keeps hold of the view whose load failed, because the next request puts a new one in
    // banner().adView and the old one's disposal could not be checked otherwise.
    auto failed = banner().adView;
    AddsCalling::Top_Banner();
    EXPECT_TRUE(failed->isDisposed());
    frames(1);
    EXPECT_EQ(infos(), Strings{"Banner loaded"});
    EXPECT_FALSE(HomeScreen::instance->isBannerShowing);
    EXPECT_FALSE(mediation().isBannerVisible(maxBanner()));
    // Stops the test if the list does not hold exactly one banner, since the next line reads
    // element 0.
    ASSERT_EQ(placement().shownBanners().size(), 1u);
    EXPECT_EQ(placement().shownBanners()[0], banner().adView);
    EXPECT_EQ(banner().adView->position(), PlacementAdNetwork::AdPosition::Top);
    EXPECT_EQ(banner().currentAdViewPosition, PlacementAdNetwork::AdPosition::Top);
    // The impression is reported one frame after the banner is shown, which is why the log held
    // only "Banner loaded" before.
    frames(1);
    EXPECT_EQ(infos().back(), "Banner logged impression.");
}

TEST_F(AdViewSceneTest, theBannerUsesTheSmallestSizeAndTheButtonSaysSo) {
    startAds();
    EXPECT_EQ(component<TextLabel>("Ads/LoadBanner/Text").text, "Load Banner (BANNER_HEIGHT_50)");
    EXPECT_EQ(banner().adSizeArray.size(), 3u);
    banner().LoadBanner();
    // Of the three sizes in the array the 50-high one is used, and it has to match the name on the
    // button's label.
    EXPECT_EQ(banner().adView->size(), PlacementAdNetwork::AdSize::BannerHeight50);
    EXPECT_EQ(PlacementAdNetwork::sizeHeight(banner().adView->size()), 50);
    EXPECT_EQ(banner().adView->placementId(), fbBanner());
}

TEST_F(AdViewSceneTest, hidingDisposesTheBannerAndAlwaysSaysSo) {
    startAds();
    // No banner has been loaded at this point, so hiding must cope with an empty adView and still
    // write its message.
    banner().HideBanner();
    EXPECT_EQ(infos(), Strings{"AdViewTest was destroyed!"});
    banner().LoadBanner();
    frames(1);
    ASSERT_EQ(placement().shownBanners().size(), 1u);
    // Removes the first message and the load's own line, so the exact comparison below sees only
    // the second hide.
    log.clear();
    banner().HideBanner();
    EXPECT_EQ(infos(), Strings{"AdViewTest was destroyed!"});
    EXPECT_TRUE(placement().shownBanners().empty());
    EXPECT_EQ(banner().adView, nullptr);
}

TEST_F(AdViewSceneTest, aTurnOfTheScreenShowsTheBannerAgainAtItsPosition) {
    startAds();
    banner().LoadBanner();
    frames(1);
    clearCalls();
    // The orientation has not changed since the banner recorded it, so a layout change alone must
    // not show the banner again.
    banner().LayoutChanged();
    EXPECT_TRUE(calls().empty()) << "same orientation";
    placement().setScreenOrientation(PlacementAdNetwork::ScreenOrientation::LandscapeLeft);
    banner().LayoutChanged();
    EXPECT_EQ(calls(), (Strings{"placement: show banner " + fbBanner() + " at top"}));
    EXPECT_EQ(banner().currentScreenOrientation, PlacementAdNetwork::ScreenOrientation::LandscapeLeft);
}

TEST_F(AdViewSceneTest, aTapOnTheBannerIsLogged) {
    auto clicky = scriptedPlacement();
    // With a click rate of 1 the scripted network is sure to tap the banner; 62 frames, just over
    // a second, leave time for the load and the tap.
    clicky.clickRate = 1;
    placement().setBehaviour(clicky);
    startAds();
    banner().LoadBanner();
    frames(62);
    EXPECT_TRUE(log.contains(LogLevel::Log, "Banner clicked."));
}

TEST_F(AdViewSceneTest, theScreensSizeChangesTurnTheNetworkAndReachTheBanner) {
    startAds();
    EXPECT_EQ(placement().screenOrientation(), PlacementAdNetwork::ScreenOrientation::Portrait) << "no window yet";
    // Starts upright, 720 wide by 1280 high, so that the first row of the table is a real turn.
    engine.screen().resize(720, 1280);
    banner().LoadBanner();
    frames(1);
    EXPECT_EQ(banner().currentScreenOrientation, PlacementAdNetwork::ScreenOrientation::Portrait);
    struct Case {
        int width, height;
        PlacementAdNetwork::ScreenOrientation orientation;
        bool shownAgain;
    };
    // The rows run in order on one screen and each is judged against the row before. Landscape
    // means width is at least height: 800x800 stays landscape, while 799x800 is one short and
    // turns to portrait. shownAgain is true exactly where the orientation differs from the
    // previous one.
    const Case cases[] = {
        {1280, 720, PlacementAdNetwork::ScreenOrientation::LandscapeLeft, true},
        {1600, 900, PlacementAdNetwork::ScreenOrientation::LandscapeLeft, false}, // bigger, not turned
        {800, 800, PlacementAdNetwork::ScreenOrientation::LandscapeLeft, false},  // square counts as landscape
        {799, 800, PlacementAdNetwork::ScreenOrientation::Portrait, true},
        {1024, 600, PlacementAdNetwork::ScreenOrientation::LandscapeLeft, true},
    };
    for (const Case& c : cases) {
        clearCalls();
        // LayoutChanged() is not called here; the resize itself has to reach the network and then
        // the banner.
        engine.screen().resize(c.width, c.height);
        EXPECT_EQ(placement().screenOrientation(), c.orientation) << c.width << "x" << c.height;
        EXPECT_EQ(banner().currentScreenOrientation, c.orientation) << c.width << "x" << c.height;
        EXPECT_EQ(calls(), c.shownAgain ? Strings{"placement: show banner " + fbBanner() + " at top"} : Strings{})
            << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace errands::testing
