/*
 * Puts one static front on the video ad network and decides what a request for a video leads to.
 * The component's start runs a chain of checks before it initializes the SDK, then a task polls
 * until the network reports itself ready. ShowAd stores the caller's handlers in static fields and
 * asks the network to show the placement; the result comes back through HandleShowResult, which
 * picks the handler to call. The other ad scenes are reached through their static instance
 * pointers, so they must exist before ShowAd runs.
 */
#include "ads/VideoAdsHelper.h"

#include "ads/AddIds.h"
#include "ads/HomeScreen.h"
#include "ads/InterstitialAdScene.h"
#include "ads/RewardedVideoAdScene.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <cstdio>

namespace errands {

namespace {
// Calling an empty std::function throws std::bad_function_call, so a handler that was not given is
// skipped here.
void callIfSet(const VideoAdsHelper::Handler& handler) {
    if (handler) {
        handler();
    }
}

void preloadOtherNetworks() {
    InterstitialAdScene::instance->LoadInterstitial();
    HomeScreen::instance->LoadInterstitial();
    RewardedVideoAdScene::instance->LoadRewardedVideo();
}
} // namespace

VideoAdNetwork& VideoAdsHelper::network() {
    return Engine::current().ensureSystem<VideoAdNetwork>();
}

// The setting must exist and match "true" exactly; "True" or "1" counts as a release build.
bool VideoAdsHelper::developmentBuild() {
    const Settings& settings = Engine::current().settings();
    return settings.has("build.development") && settings.get("build.development") == "true";
}

// The checks run from cheapest to most specific, and each early return leaves the SDK as it was. A
// wish for test mode outside a development build does not stop the initialization; it only logs a
// warning and goes on with test mode off.
void VideoAdsHelper::start() {
    VideoAdNetwork& sdk = network();
    Log::info("Running precheck for Vidmark Ads initialization...");
    if (!sdk.isSupported()) {
        Log::warning("Vidmark Ads is not supported on the current runtime platform.");
        return;
    }
    if (sdk.isInitialized()) {
        Log::info("Vidmark Ads is already initialized.");
        return;
    }
    const std::string gameId = AddIds::VideoAdId();
    if (gameId.empty()) {
        Log::error("The game ID value is not set. A valid game ID is required to initialize Vidmark Ads.");
        return;
    }
    const bool development = developmentBuild();
    if (enableTestMode && !development) {
        Log::warning("Development Build must be enabled in Build Settings to enable test mode for Vidmark Ads.");
    }
    const bool testMode = enableTestMode && development;
    Log::info("Precheck done. Initializing Vidmark Ads for game ID " + gameId + " with test mode " +
              (testMode ? "enabled" : "disabled") + "...");
    sdk.initialize(gameId, testMode);
    // Started only after initialize was called, so the paths that return early never leave a task
    // polling.
    startTask("LogWhenVideoAdsIsInitialized", LogWhenVideoAdsIsInitialized());
}

// Polls every 0.1 s, so the logged time can exceed the real one by about one interval.
Task VideoAdsHelper::LogWhenVideoAdsIsInitialized() {
    const double since = engine().time().time();
    while (!network().isInitialized()) {
        co_await waitSeconds(0.1f);
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", engine().time().time() - since);
    Log::info(std::string("Vidmark Ads was initialized in ") + seconds + " seconds.");
}

// The handlers are replaced before readiness is known, so every call drops those of the call
// before. When the placement is not ready, this method calls none of them, onContinue included.
void VideoAdsHelper::ShowAd(std::string zoneID, Handler handleFinished, Handler handleSkipped, Handler handleFailed,
                            Handler onContinue) {
    _handleFinished = std::move(handleFinished);
    _handleSkipped = std::move(handleSkipped);
    _handleFailed = std::move(handleFailed);
    _onContinue = std::move(onContinue);
    VideoAdNetwork& sdk = network();
    PrefsStore& prefs = Engine::current().prefs();
    try {
        if (sdk.isReady(zoneID)) {
            // Marked before the show, whatever its result.
            prefs.setInt(PrefKeys::Pop, 1);
            prefs.setInt(PrefKeys::ShowAds, 1);
            Log::info("Showing Vidmark ad now...");
            // The lambda captures nothing: HandleShowResult finds the handlers in the static
            // fields when the result arrives.
            sdk.show(zoneID, [](VideoAdNetwork::ShowResult result) { HandleShowResult(result); });
            HomeScreen::instance->LoadInterstitial();
            if (!InterstitialAdScene::instance->isLoaded) {
                InterstitialAdScene::instance->LoadInterstitial();
            }
        } else {
            Log::warning("Unable to show ad. The ad placement zone " +
                         (zoneID.empty() ? std::string("default") : zoneID) + " is not ready.");
            if (prefs.getInt(PrefKeys::ShowAds) == 1) {
                HomeScreen::instance->ShowInterstitial();
                InterstitialAdScene::instance->LoadInterstitial();
            }
        }
    } catch (...) {
        // The preloads run in every case, also after a missing adapter above.
        preloadOtherNetworks();
        // Rethrown after the preloads, so the caller still sees the failure.
        throw;
    }
    preloadOtherNetworks();
}

bool VideoAdsHelper::IsReady(const std::string& zoneID) {
    return network().isReady(zoneID);
}

bool VideoAdsHelper::IsReady() {
    return IsReady("");
}

bool VideoAdsHelper::isShowing() {
    return network().isShowing();
}

bool VideoAdsHelper::isSupported() {
    return network().isSupported();
}

bool VideoAdsHelper::isInitialized() {
    return network().isInitialized();
}

void VideoAdsHelper::ShowBannerAd() {
    network().showBanner("Banner", VideoAdNetwork::BannerPosition::TopCenter);
}

void VideoAdsHelper::Hidee() {
    network().hideBanner();
}

// The handler for the outcome runs first and _onContinue last, for all three results, so code that
// must go on regardless belongs in _onContinue.
void VideoAdsHelper::HandleShowResult(VideoAdNetwork::ShowResult result) {
    switch (result) {
    case VideoAdNetwork::ShowResult::Finished:
        Log::info("The ad was successfully shown.");
        callIfSet(_handleFinished);
        break;
    case VideoAdNetwork::ShowResult::Skipped:
        Log::warning("The ad was skipped before reaching the end.");
        callIfSet(_handleSkipped);
        break;
    case VideoAdNetwork::ShowResult::Failed:
        Log::error("The ad failed to be shown.");
        callIfSet(_handleFailed);
        break;
    }
    callIfSet(_onContinue);
}

void VideoAdsHelper::describe(TypeBuilder<VideoAdsHelper>& t) {
    t.field("enableTestMode", &VideoAdsHelper::enableTestMode)
        .field("showInfoLogs", &VideoAdsHelper::showInfoLogs)
        .field("showDebugLogs", &VideoAdsHelper::showDebugLogs)
        .field("showWarningLogs", &VideoAdsHelper::showWarningLogs)
        .field("showErrorLogs", &VideoAdsHelper::showErrorLogs);
}

} // namespace errands
