/*
 * Turns the game's ad moments into calls on the network adapters. Each request reads the persisted
 * switches afresh, picks a branch and reaches the adapter through its static instance, so a
 * changed switch counts from the next call on.
 */
#include "ads/AddsCalling.h"

#include "ads/AdViewScene.h"
#include "ads/AddIds.h"
#include "ads/HomeScreen.h"
#include "ads/InterstitialAdScene.h"
#include "ads/RewardedVideoAdScene.h"
#include "ads/VideoAdsHelper.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/core/Engine.h"

namespace errands {

namespace {
std::int32_t pref(const char* key) {
    return Engine::current().prefs().getInt(key);
}

// The policy is defined for "AmazonAds" 0 only; this build has no network for any other value.
bool amazon() {
    return pref(PrefKeys::AmazonAds) != 0;
}
} // namespace

// With "Show_Ads" 0, "banner" 2 and "POP" 1, a video is requested and then the top banner. Other
// "Show_Ads" values skip the full-screen part but still reach the banner test.
void AddsCalling::Show_Ads() {
    if (amazon()) {
        Amazon_Show_Ads();
        return;
    }
    const std::int32_t fullScreen = pref(PrefKeys::ShowAds);
    if (fullScreen == 0) {
        VideoAdsHelper::ShowAd("video");
    } else if (fullScreen == 1) {
        InterstitialAdScene::instance->ShowInterstitial();
    }
    // Read after the full-screen part: a video shown just now has already set "POP".
    const std::int32_t banner = pref(PrefKeys::Banner);
    if ((banner == 1 || banner == 2) && pref(PrefKeys::Pop) == 1) {
        Top_Banner();
    }
}

void AddsCalling::Show_Rewarded_Ads() {
    if (amazon()) {
        Amazon_Show_Ads();
        return;
    }
    if (pref(PrefKeys::Pop) == 1) {
        RewardedVideoAdScene::instance->ShowRewardedVideo();
    } else {
        VideoAdsHelper::ShowAd("video");
    }
}

void AddsCalling::Top_Banner() {
    // Tested here too because panels call this directly, without passing through Show_Ads.
    if (pref(PrefKeys::Pop) == 1) {
        AdViewScene::instance->LoadBanner();
    }
}

void AddsCalling::Remove_Banner() {
    AdViewScene::instance->HideBanner();
    // Dereferenced even when no mediation banner is up, so the adapter must exist; by then the
    // placement banner is already hidden.
    HomeScreen& mediation = *HomeScreen::instance;
    if (mediation.isBannerShowing) {
        Engine::current().ensureSystem<MediationAdNetwork>().hideBanner(AddIds::AppLovinBanner());
        // Cleared together with the hide, so the next ToggleBannerVisibility shows the banner
        // instead of hiding it again.
        mediation.isBannerShowing = false;
    }
}

void AddsCalling::Show_Rating() {
    Engine& engine = Engine::current();
    engine.device().openUrl(engine.settings().get("store.appPagePrefix") + engine.settings().get("store.packageId"));
}

void AddsCalling::More_Games() {
    Engine::current().device().openUrl(AddIds::MoreGamesURL());
}

void AddsCalling::Pannels_Banner() {}

void AddsCalling::Amazon_Show_Ads() {}

} // namespace errands
