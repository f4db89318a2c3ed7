#pragma once

#include "ads/BaseScene.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <memory>

namespace errands {

// The placement network's rewarded video (placement AddIds::FBRewarded). Created: initialises the SDK and hands
// it the URL prefix; the first video is requested by the video adapter's preloads or after a show. Not loaded
// when asked to show: a video ad instead. The game grants no reward for any outcome.
class RewardedVideoAdScene : public BaseScene {
public:
    // Set when created: the last one created wins.
    static inline Ref<RewardedVideoAdScene> instance;

    // Replaced by every load.
    std::shared_ptr<PlacementAdNetwork::RewardedVideoAd> rewardedVideoAd;
    bool isLoaded = false;
    bool didClose = false;

    void LoadRewardedVideo();
    void ShowRewardedVideo();

    static void describe(TypeBuilder<RewardedVideoAdScene>& t);

protected:
    void awake() override;
};

} // namespace errands
