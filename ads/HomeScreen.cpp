/*
 * Drives the mediation SDK by events. The scene start subscribes to the initialised event and
 * starts the SDK; that event sets up the interstitial handlers, the first load and the banner.
 * From then on the handlers keep the cycle going: a load resets the retry count, a failed load
 * schedules a delayed one, and a dismissal or display failure loads at once. The banner flag is
 * shared with AddsCalling, which hides the banner and clears the flag itself.
 */
#include "ads/HomeScreen.h"

#include "ads/AddIds.h"
#include "ads/InterstitialAdScene.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

#include <algorithm>

namespace errands {

namespace {
MediationAdNetwork& sdk(const Component& c) {
    return c.engine().ensureSystem<MediationAdNetwork>();
}
} // namespace

std::string HomeScreen::InterstitialAdUnitId() {
    return AddIds::AppLovinInit();
}

std::string HomeScreen::BannerAdUnitId() {
    return AddIds::AppLovinBanner();
}

// The order matters: the handler is subscribed and the key set before initialisation begins, so
// the SDK starts with its key and the initialised event finds its listener.
void HomeScreen::start() {
    claimLastCreated(instance, *this);
    MediationAdNetwork& network = sdk(*this);
    network.onSdkInitialized.subscribe(*this, [this] { OnSdkInitialized(); });
    // Straight from the build settings into the SDK; the key is never logged.
    network.setSdkKey(engine().settings().get(AddIds::kMediationSdkKey));
    network.initializeSdk();
}

void HomeScreen::OnSdkInitialized() {
    Log::info("Mediation SDK is initialized, start loading ads");
    InitializeInterstitialAds();
    InitializeBannerAds();
}

void HomeScreen::InitializeInterstitialAds() {
    // Subscribed once, however often the ads are initialised.
    if (!interstitialEventsSubscribed_) {
        MediationAdNetwork& network = sdk(*this);
        network.onInterstitialLoaded.subscribe(*this,
                                               [this](const std::string& unit) { OnInterstitialLoadedEvent(unit); });
        network.onInterstitialLoadFailed.subscribe(
            *this, [this](const std::string& unit, int code) { OnInterstitialFailedEvent(unit, code); });
        network.onInterstitialDisplayFailed.subscribe(
            *this, [this](const std::string& unit, int code) { OnInterstitialDisplayFailedEvent(unit, code); });
        network.onInterstitialHidden.subscribe(*this,
                                               [this](const std::string& unit) { OnInterstitialHiddenEvent(unit); });
        interstitialEventsSubscribed_ = true;
    }
    // Outside the guard, so each initialisation requests an interstitial even when the handlers
    // are already in place.
    LoadInterstitial();
}

// Creates the banner without showing it, which matches isBannerShowing starting as false;
// ToggleBannerVisibility shows it later.
void HomeScreen::InitializeBannerAds() {
    MediationAdNetwork& network = sdk(*this);
    const std::string unit = BannerAdUnitId();
    network.createBanner(unit, MediationAdNetwork::BannerPosition::TopCenter);
    network.setBannerBackgroundColor(unit, Color{0, 0, 0, 1});
}

void HomeScreen::LoadInterstitial() {
    sdk(*this).loadInterstitial(InterstitialAdUnitId());
}

void HomeScreen::ShowInterstitial() {
    MediationAdNetwork& network = sdk(*this);
    const std::string unit = InterstitialAdUnitId();
    // When an ad is ready it is shown, and the next mediation load is left to the hidden or
    // display-failed event. When none is ready, the load is repeated here, because no such event
    // will follow.
    if (network.isInterstitialReady(unit)) {
        network.showInterstitial(unit);
        Log::info("Showing applovininit ad now...");
        InterstitialAdScene::instance->LoadInterstitial();
        InterstitialAdScene::instance->LoadInterstitial();
        return;
    }
    setStatus("Ad not ready");
    LoadInterstitial();
    Log::info("applovin init not loaded");
    InterstitialAdScene::instance->LoadInterstitial();
}

void HomeScreen::OnInterstitialLoadedEvent(const std::string&) {
    Log::info("Interstitial loaded");
    // Ends the run of failures, so the next failed load waits 2 seconds again.
    interstitialRetryAttempt = 0;
}

// Counts the failure first, then waits 2 to the power of the count, capped at 6. The first failure
// gives 1 << 1 = 2 seconds, the third 8, and the sixth and all later ones 64. The cap also keeps
// the shift within the range of int.
void HomeScreen::OnInterstitialFailedEvent(const std::string&, int errorCode) {
    interstitialRetryAttempt += 1;
    const int delay = 1 << std::min(6, std::max(0, interstitialRetryAttempt));
    setStatus("Load failed: " + std::to_string(errorCode) + "\nRetrying in " + std::to_string(delay) + "s...");
    Log::info("Interstitial failed to load with error code: " + std::to_string(errorCode));
    startTask("LoadInterstitial", LoadInterstitialAfter(static_cast<float>(delay)));
}

// Loads at once and leaves the retry count alone, since that count measures failed loads only.
void HomeScreen::OnInterstitialDisplayFailedEvent(const std::string&, int errorCode) {
    Log::info("Interstitial failed to display with error code: " + std::to_string(errorCode));
    LoadInterstitial();
}

void HomeScreen::OnInterstitialHiddenEvent(const std::string&) {
    Log::info("Interstitial dismissed");
    LoadInterstitial();
}

// A coroutine: it suspends for the delay and then makes one load request. The delay is passed by
// value, so it stays valid in the coroutine's frame after the caller has returned.
Task HomeScreen::LoadInterstitialAfter(float seconds) {
    co_await waitSeconds(seconds);
    LoadInterstitial();
}

// The flag decides the direction, and the label then names the opposite action: after showing the
// banner it reads "Hide Banner". The button and its label are optional; without them the banner
// still toggles.
void HomeScreen::ToggleBannerVisibility() {
    MediationAdNetwork& network = sdk(*this);
    TextLabel* label = nullptr;
    if (Button* button = showBannerButton.get()) {
        label = button->object().getComponentInChildren<TextLabel>(true);
    }
    if (isBannerShowing) {
        network.hideBanner(BannerAdUnitId());
        if (label) {
            label->text = "Show Banner";
        }
    } else {
        network.showBanner(BannerAdUnitId());
        if (label) {
            label->text = "Hide Banner";
        }
    }
    isBannerShowing = !isBannerShowing;
}

// Does nothing when no status label is assigned, so callers need not check.
void HomeScreen::setStatus(const std::string& text) {
    if (TextLabel* label = interstitialStatusText.get()) {
        label->text = text;
    }
}

void HomeScreen::describe(TypeBuilder<HomeScreen>& t) {
    t.field("interstitialStatusText", &HomeScreen::interstitialStatusText)
        .field("showBannerButton", &HomeScreen::showBannerButton)
        .op("ShowInterstitial", &HomeScreen::ShowInterstitial)
        .op("LoadInterstitial", &HomeScreen::LoadInterstitial)
        .op("ToggleBannerVisibility", &HomeScreen::ToggleBannerVisibility);
}

} // namespace errands
