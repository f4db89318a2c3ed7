/*
 * Drives the mediation ad network through its SDK start, interstitials and banners. The fixture
 * subscribes to the interstitial events and writes them all into one trace, so tests compare the
 * order and the wording of what was heard. A load counts only after a key is set, initializeSdk()
 * is called and a second of frames has passed, which is what initialise() takes care of.
 */
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/adnetworks/FullScreenAdCap.h"

#include "support/EngineFixture.h"

namespace errands::testing {
namespace {

class MediationAdNetworkTest : public EngineFixture {
protected:
    MediationAdNetworkTest() {
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0); // its own tests
        MediationAdNetwork::Behaviour b;
        b.initSeconds = 1;
        b.loadSeconds = 1;
        b.fillRate = 1;
        // With a single code in the list a failed load has no other to report, so a test can
        // expect 204 exactly. It comes into play only where a test lowers the fill rate.
        b.loadErrorCodes = {204};
        b.displayFailRate = 0;
        b.showSeconds = 3;
        sdk().setBehaviour(b);
        sdk().onInterstitialLoaded.subscribe([this](const std::string& u) { trace.push_back("loaded " + u); });
        sdk().onInterstitialLoadFailed.subscribe([this](const std::string& u, int code) {
            trace.push_back("load failed " + u + " " + std::to_string(code));
        });
        sdk().onInterstitialDisplayFailed.subscribe([this](const std::string& u, int code) {
            trace.push_back("display failed " + u + " " + std::to_string(code));
        });
        sdk().onInterstitialHidden.subscribe([this](const std::string& u) { trace.push_back("hidden " + u); });
    }
    MediationAdNetwork& sdk() { return engine.ensureSystem<MediationAdNetwork>(); }
    void initialise() {
        sdk().setSdkKey(key);
        sdk().initializeSdk();
        frames(60);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later expectations still run.
        ASSERT_TRUE(sdk().isInitialized());
    }
    const std::string key = std::string(40, 'k') + "-" + std::string(45, 'Z');
    std::vector<std::string> trace;
};

TEST_F(MediationAdNetworkTest, itInitialisesWithAWellFormedKeyAndNeverRecordsOrLogsIt) {
    int initialised = 0;
    sdk().onSdkInitialized.subscribe([&] { ++initialised; });
    sdk().setSdkKey("short");
    sdk().initializeSdk();
    frames(120);
    EXPECT_FALSE(sdk().isInitialized());
    initialise();
    // The refused attempt with the short key raised no event, and it didn't stop the second
    // attempt from succeeding.
    EXPECT_EQ(initialised, 1);
    for (const auto& call : sdk().callTexts()) {
        EXPECT_EQ(call.find(key), std::string::npos);
    }
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("short"), std::string::npos);
        EXPECT_EQ(line.text.find(key), std::string::npos);
    }
}

TEST_F(MediationAdNetworkTest, anInterstitialLoadsOnceShowsAndIsHiddenAfterItsTime) {
    sdk().loadInterstitial("unit");
    frames(60);
    EXPECT_TRUE(trace.empty()) << "ignored before initialisation";
    initialise();
    sdk().loadInterstitial("unit");
    sdk().loadInterstitial("unit");
    frames(60);
    EXPECT_EQ(trace, std::vector<std::string>{"loaded unit"}) << "a second request while loading is ignored";
    ASSERT_TRUE(sdk().isInterstitialReady("unit"));
    sdk().showInterstitial("unit");
    EXPECT_FALSE(sdk().isInterstitialReady("unit"));
    ASSERT_TRUE(sdk().shownAd().has_value());
    // 180 frames are the 3 s of showSeconds, after which the ad hides itself without a call from
    // the game.
    frames(3 * 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"loaded unit", "hidden unit"}));
    // The one loaded ad is used up and nothing loads another by itself, so this show fails with
    // the not-ready code.
    sdk().showInterstitial("unit");
    frames(1);
    EXPECT_EQ(trace.back(), "display failed unit " + std::to_string(MediationAdNetwork::kNotReadyCode));
}

TEST_F(MediationAdNetworkTest, failuresCarryTheirCodesAndAListenerWhoseOwnerIsGoneHearsNothing) {
    auto b = sdk().behaviour();
    b.fillRate = 0;
    sdk().setBehaviour(b);
    initialise();
    SceneObject& owner = engine.createObject("Owner");
    int heard = 0;
    // Subscribing with an owner ties the listener's life to that object, unlike the fixture's own
    // subscriptions, which name none.
    sdk().onInterstitialLoadFailed.subscribe(owner, [&](const std::string&, int) { ++heard; });
    sdk().loadInterstitial("unit");
    frames(60);
    EXPECT_EQ(trace, std::vector<std::string>{"load failed unit 204"});
    EXPECT_EQ(heard, 1);
    engine.destroy(owner);
    frames(1);
    sdk().loadInterstitial("unit");
    frames(60);
    EXPECT_EQ(heard, 1);
    // The trace grew from one entry to two, so the failure was raised again. Only the destroyed
    // owner's listener missed it.
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(MediationAdNetworkTest, bannersAreCreatedHiddenAndShownOrHiddenByUnit) {
    initialise();
    sdk().createBanner("banner", MediationAdNetwork::BannerPosition::TopCenter);
    EXPECT_FALSE(sdk().isBannerVisible("banner"));
    sdk().showBanner("banner");
    EXPECT_TRUE(sdk().isBannerVisible("banner"));
    sdk().hideBanner("banner");
    EXPECT_FALSE(sdk().isBannerVisible("banner"));
    // Showing a unit that was never created doesn't create it.
    sdk().showBanner("other");
    EXPECT_FALSE(sdk().hasBanner("other"));
}

} // namespace
} // namespace errands::testing
