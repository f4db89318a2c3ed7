#pragma once

#include "ads/BaseScene.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <memory>

namespace errands {

// The placement network's interstitial (placement AddIds::FBInit). Created: initialises the SDK, hands it the
// URL prefix and requests the first interstitial. Not loaded when asked to show: the mediation interstitial, or
// else a video ad, is shown instead.
class InterstitialAdScene : public BaseScene {
public:
    // Set when created: the last one created wins.
    static inline Ref<InterstitialAdScene> instance;

    // Replaced by every load.
    std::shared_ptr<PlacementAdNetwork::InterstitialAd> interstitialAd;
    bool isLoaded = false; // from the loaded event until the ad is shown
    bool didClose = false; // the shown ad was closed

    void LoadInterstitial();
    void ShowInterstitial();

    static void describe(TypeBuilder<InterstitialAdScene>& t);

protected:
    void awake() override;
};

} // namespace errands
