/*
 * Loads and shows one placement interstitial at a time and falls back to other networks when none
 * is loaded. Creation prepares the SDK and requests the first ad; the ad's events then set the
 * flags that the next show request reads. HomeScreen also calls the load from its own show path,
 * so the two adapters work in both directions.
 */
#include "ads/InterstitialAdScene.h"

#include "ads/AddIds.h"
#include "ads/HomeScreen.h"
#include "ads/SettingsScene.h"
#include "ads/VideoAdsHelper.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace errands {

// The SDK is initialised and given its URL prefix before the first ad is requested.
void InterstitialAdScene::awake() {
    claimLastCreated(instance, *this);
    engine().ensureSystem<PlacementAdNetwork>().initialize();
    SettingsScene::InitializeSettings();
    LoadInterstitial();
}

void InterstitialAdScene::LoadInterstitial() {
    interstitialAd = engine().ensureSystem<PlacementAdNetwork>().createInterstitial(AddIds::FBInit());
    interstitialAd->registerWith(object());
    // Handlers hold the component weakly and the ad they belong to, so an ad replaced since still reports as
    // itself (a closed one disposes itself, not its successor).
    Ref<InterstitialAdScene> self(this);
    // A shared pointer captured in the ad's own handler would keep the ad alive through itself, so
    // the handler holds a weak one.
    std::weak_ptr<PlacementAdNetwork::InterstitialAd> ad = interstitialAd;
    interstitialAd->onLoaded = [self] {
        Log::info("Interstitial ad loaded.");
        self->isLoaded = true;
        self->didClose = false;
    };
    interstitialAd->onError = [](const std::string& error) {
        Log::info("Interstitial ad failed to load with error: " + error);
    };
    interstitialAd->onImpression = [] { Log::info("Interstitial ad logged impression."); };
    interstitialAd->onClick = [] { Log::info("Interstitial ad clicked."); };
    interstitialAd->onClosed = [self, ad] {
        Log::info("Interstitial ad did close.");
        self->didClose = true;
        // Locking fails once the ad object is gone, and then there is nothing left to dispose.
        if (auto closed = ad.lock()) {
            closed->dispose();
        }
    };
    interstitialAd->onScreenDestroyed = [self] {
        if (!self->didClose) {
            Log::info("Interstitial activity destroyed without being closed first.");
            Log::info("Game should resume.");
        }
    };
    // Called last, so every handler is in place before an event can arrive.
    interstitialAd->load();
}

void InterstitialAdScene::ShowInterstitial() {
    if (isLoaded) {
        interstitialAd->show();
        // The ad is used up: another request before the next loaded event takes the fallback path.
        isLoaded = false;
        Log::info("Showing fbinit ad now...");
        return;
    }
    Log::info("fbinit not loaded");
    // Requests an ad for a later call; the current call is served by the fallback below.
    LoadInterstitial();
    // Readiness is checked before handing over, because HomeScreen's not-ready path would show
    // nothing and request this placement's ad once more.
    if (engine().ensureSystem<MediationAdNetwork>().isInterstitialReady(HomeScreen::InterstitialAdUnitId())) {
        HomeScreen::instance->ShowInterstitial();
    } else {
        VideoAdsHelper::ShowAd("video");
    }
}

void InterstitialAdScene::describe(TypeBuilder<InterstitialAdScene>& t) {
    t.base<BaseScene>()
        .op("LoadInterstitial", &InterstitialAdScene::LoadInterstitial)
        .op("ShowInterstitial", &InterstitialAdScene::ShowInterstitial);
}

} // namespace errands
