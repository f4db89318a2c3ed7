/*
 * Keeps a rewarded video on request and shows it when loaded, with a video ad as the substitute.
 * Creation only prepares the SDK; a load creates the ad, wires its handlers and sends the request,
 * and every completed show call ends with another load. The loaded event sets the flag that the
 * next show call reads, while the validation events are only logged.
 */
#include "ads/RewardedVideoAdScene.h"

#include "ads/AddIds.h"
#include "ads/SettingsScene.h"
#include "ads/VideoAdsHelper.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace errands {

void RewardedVideoAdScene::awake() {
    claimLastCreated(instance, *this);
    engine().ensureSystem<PlacementAdNetwork>().initialize();
    SettingsScene::InitializeSettings();
}

void RewardedVideoAdScene::LoadRewardedVideo() {
    rewardedVideoAd =
        engine().ensureSystem<PlacementAdNetwork>().createRewardedVideo(AddIds::FBRewarded(), {"USER_ID", "REWARD_ID"});
    rewardedVideoAd->registerWith(object());
    // As for the interstitial: weak on the component, and each ad reports as itself.
    Ref<RewardedVideoAdScene> self(this);
    // Weak, because a shared pointer held by the ad's own handler would stop the ad from ever
    // being freed.
    std::weak_ptr<PlacementAdNetwork::RewardedVideoAd> ad = rewardedVideoAd;
    rewardedVideoAd->onLoaded = [self] {
        Log::info("RewardedVideo ad loaded.");
        self->isLoaded = true;
        // The flags sit on the component and not on the ad, so a newly loaded video starts again
        // as not closed.
        self->didClose = false;
    };
    rewardedVideoAd->onError = [](const std::string& error) {
        Log::info("RewardedVideo ad failed to load with error: " + error);
    };
    rewardedVideoAd->onImpression = [] { Log::info("RewardedVideo ad logged impression."); };
    rewardedVideoAd->onClick = [] { Log::info("RewardedVideo ad clicked."); };
    rewardedVideoAd->onServerValidated = [] { Log::info("Rewarded video ad validated by server"); };
    rewardedVideoAd->onServerValidationFailed = [] {
        Log::info("Rewarded video ad not validated, or no response from server");
    };
    rewardedVideoAd->onClosed = [self, ad] {
        Log::info("Rewarded video ad did close.");
        self->didClose = true;
        if (auto closed = ad.lock()) {
            closed->dispose();
        }
    };
    // Tells an aborted video from a finished one: didClose is still false if the screen goes away
    // before the close event.
    rewardedVideoAd->onScreenDestroyed = [self] {
        if (!self->didClose) {
            Log::info("Rewarded video activity destroyed without being closed first.");
            Log::info("Game should resume. User should not get a reward.");
        }
    };
    // Comes after all the handlers are set, so no result of the load is missed.
    rewardedVideoAd->load();
}

void RewardedVideoAdScene::ShowRewardedVideo() {
    if (isLoaded) {
        rewardedVideoAd->show();
        isLoaded = false;
    } else {
        VideoAdsHelper::ShowAd("video");
    }
    // Runs on both paths, so a call that had to use the substitute also requests a rewarded video
    // for the next one.
    LoadRewardedVideo();
}

void RewardedVideoAdScene::describe(TypeBuilder<RewardedVideoAdScene>& t) {
    t.base<BaseScene>()
        .op("LoadRewardedVideo", &RewardedVideoAdScene::LoadRewardedVideo)
        .op("ShowRewardedVideo", &RewardedVideoAdScene::ShowRewardedVideo);
}

} // namespace errands
