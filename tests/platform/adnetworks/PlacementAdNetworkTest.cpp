/*
 * Tests an ad network whose ads are shared objects that the game creates, loads and shows one by
 * one. Each ad carries its own handlers, which traceAll() points at a single list, so a test can
 * read the order of events over an ad's life. The tests cover who keeps an ad alive, what silences
 * it, and what follows when a handler disposes its ad or throws.
 */
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/adnetworks/FullScreenAdCap.h"

#include "support/EngineFixture.h"

#include <stdexcept>

namespace errands::testing {
namespace {

class PlacementAdNetworkTest : public EngineFixture {
protected:
    PlacementAdNetworkTest() {
        // Some tests show two full-screen ads within seconds. Without this the shared cap would
        // hold the second one back.
        engine.ensureSystem<FullScreenAdCap>().setMinSecondsBetween(0);
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0);
        PlacementAdNetwork::Behaviour b;
        b.loadSeconds = 1;
        b.fillRate = 1;
        b.errorTexts = {"No fill"};
        b.showSeconds = 4;
        // No clicks and certain validation leave nothing to chance, so the traces can be compared
        // whole.
        b.clickRate = 0;
        b.validationRate = 1;
        sdk().setBehaviour(b);
    }
    PlacementAdNetwork& sdk() { return engine.ensureSystem<PlacementAdNetwork>(); }
    // One template serves banners, interstitials and rewarded videos. The if constexpr blocks are
    // dropped for ad types without those handlers, so the code compiles for an ad view, and a
    // rewarded video gets both blocks.
    template <class Ad> void traceAll(Ad& ad) {
        ad.onLoaded = [this] { trace.push_back("loaded"); };
        ad.onError = [this](const std::string& e) { trace.push_back("error " + e); };
        ad.onImpression = [this] { trace.push_back("impression"); };
        ad.onClick = [this] { trace.push_back("click"); };
        if constexpr (std::is_base_of_v<PlacementAdNetwork::FullScreenAd, Ad>) {
            ad.onClosed = [this] { trace.push_back("closed"); };
            ad.onScreenDestroyed = [this] { trace.push_back("screen destroyed"); };
        }
        if constexpr (std::is_same_v<PlacementAdNetwork::RewardedVideoAd, Ad>) {
            ad.onServerValidated = [this] { trace.push_back("validated"); };
            ad.onServerValidationFailed = [this] { trace.push_back("not validated"); };
        }
    }
    std::vector<std::string> trace;
};

TEST_F(PlacementAdNetworkTest, anInterstitialLoadsShowsAndClosesOnLaterFramesAndStaysUpWhenTheGameLetsGo) {
    auto ad = sdk().createInterstitial("1_2");
    traceAll(*ad);
    ad->load();
    // The load takes 1 s, so frame 59 is the last one before it and the next frame brings the
    // event.
    frames(59);
    EXPECT_TRUE(trace.empty());
    frames(1);
    EXPECT_EQ(trace, std::vector<std::string>{"loaded"});
    ASSERT_TRUE(ad->show());
    EXPECT_FALSE(ad->show()) << "once per load";
    std::weak_ptr<PlacementAdNetwork::InterstitialAd> weak = ad;
    // This was the game's only strong pointer, and the weak one doesn't keep the ad alive. The
    // network holds it while it is on the screen and lets go once the screen is destroyed, as the
    // last expectation shows.
    ad.reset();
    EXPECT_FALSE(weak.expired()) << "the SDK holds the ad on the screen";
    ASSERT_TRUE(sdk().shownAd().has_value());
    EXPECT_EQ(sdk().shownAd()->kind, "interstitial");
    frames(4 * 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"loaded", "impression", "closed", "screen destroyed"}));
    EXPECT_FALSE(sdk().shownAd().has_value());
    EXPECT_TRUE(weak.expired());
}

TEST_F(PlacementAdNetworkTest, disposedDroppedOrOrphanedAdsReportNothing) {
    auto disposed = sdk().createInterstitial("1_2");
    traceAll(*disposed);
    disposed->load();
    disposed->dispose();

    auto dropped = sdk().createRewardedVideo("1_3", {"u", "r"});
    traceAll(*dropped);
    dropped->load();
    // An ad that is only loading isn't kept alive by the network, in contrast to one on the
    // screen, so dropping the pointer silences it.
    dropped.reset();

    SceneObject& owner = engine.createObject("Owner");
    auto orphan = sdk().createAdView("1_4", PlacementAdNetwork::AdSize::BannerHeight50);
    traceAll(*orphan);
    // The test keeps its pointer to the view, so it is the owner's destruction, not the pointer's,
    // that disposes it.
    orphan->registerWith(owner);
    orphan->load();
    engine.destroy(owner);
    frames(120);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(orphan->isDisposed());
}

TEST_F(PlacementAdNetworkTest, aWatchedRewardedVideoIsValidatedBeforeItClosesAndAClosingHandlerMayDisposeIt) {
    auto ad = sdk().createRewardedVideo("1_3", {"USER", "REWARD"});
    traceAll(*ad);
    // Replaces the handler traceAll() set and disposes the ad from inside its own callback. The
    // network must survive that, and the disposed ad reports nothing more: no screen-destroyed
    // entry follows the closed one.
    ad->onClosed = [&] {
        trace.push_back("closed");
        ad->dispose();
    };
    ad->load();
    frames(60);
    ASSERT_TRUE(ad->show());
    frames(4 * 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"loaded", "impression", "validated", "closed"}));
}

TEST_F(PlacementAdNetworkTest, theCloseControlAndTheSystemEndTheScreenWithoutAValidation) {
    for (bool byPlayer : {true, false}) {
        trace.clear();
        auto ad = sdk().createRewardedVideo("1_3", {"USER", "REWARD"});
        traceAll(*ad);
        ad->load();
        frames(60);
        ASSERT_TRUE(ad->show());
        // Two frames into a 4 s video, long before a validation could be due.
        frames(2);
        byPlayer ? sdk().closeShownAd() : sdk().destroyShownAdScreen();
        frames(1);
        EXPECT_EQ(trace, byPlayer ? (std::vector<std::string>{"loaded", "impression", "closed", "screen destroyed"})
                                  : (std::vector<std::string>{"loaded", "impression", "screen destroyed"}));
        // Five seconds reach past the ad's 4 s. If its natural end were still scheduled, more
        // entries would turn up here.
        frames(5 * 60);
        EXPECT_EQ(trace.size(), byPlayer ? 4u : 3u) << "its own end was called off";
    }
}

TEST_F(PlacementAdNetworkTest, aBannerShowsWhereAskedUntilDisposedAndAFailureCarriesTheErrorText) {
    auto view = sdk().createAdView("1_4", PlacementAdNetwork::AdSize::BannerHeight50);
    traceAll(*view);
    EXPECT_FALSE(view->show(PlacementAdNetwork::AdPosition::Top)) << "not loaded";
    view->load();
    frames(60);
    ASSERT_TRUE(view->show(PlacementAdNetwork::AdPosition::Top));
    ASSERT_EQ(sdk().shownBanners().size(), 1u);
    EXPECT_EQ(sdk().shownBanners()[0]->position(), PlacementAdNetwork::AdPosition::Top);
    // The banner leaves the list of shown ones at once, with no frame needed.
    view->dispose();
    EXPECT_TRUE(sdk().shownBanners().empty());

    auto b = sdk().behaviour();
    b.fillRate = 0;
    sdk().setBehaviour(b);
    auto empty = sdk().createAdView("1_4", PlacementAdNetwork::AdSize::BannerHeight90);
    traceAll(*empty);
    empty->load();
    frames(60);
    // The trace still holds the first view's events, so only its last entry belongs to this failed
    // load.
    EXPECT_EQ(trace.back(), "error No fill");
}

TEST_F(PlacementAdNetworkTest, aHandlerThatThrowsIsLoggedAndTheNextEventsStillCome) {
    auto first = sdk().createInterstitial("1_2");
    // Both loads start with no frame between them and fall due together, this one's handler being
    // the one that throws. The second ad's event must still arrive, and the log line names the
    // network, the event and the exception's text.
    first->onLoaded = [] { throw std::runtime_error("handler broke"); };
    first->load();
    auto second = sdk().createInterstitial("1_2");
    traceAll(*second);
    second->load();
    frames(60);
    EXPECT_EQ(errors(), std::vector<std::string>{"placement ad network: loaded: handler broke"});
    EXPECT_EQ(trace, std::vector<std::string>{"loaded"});
}

TEST_F(PlacementAdNetworkTest, aBrokenSdkThrowsFromEveryCall) {
    auto b = sdk().behaviour();
    // With a fault set an ad can still be created. It is load() and initialize() that throw.
    b.fault = "crashed";
    sdk().setBehaviour(b);
    auto ad = sdk().createInterstitial("1_2");
    EXPECT_THROW(ad->load(), std::runtime_error);
    EXPECT_THROW(sdk().initialize(), std::runtime_error);
}

} // namespace
} // namespace errands::testing
