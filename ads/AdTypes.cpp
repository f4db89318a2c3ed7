/*
 * Puts the advertising component classes into the type registry, pairing each with the name it
 * goes by. A name here has to stay in step with the data that uses it. AddsCalling has no entry
 * because its constructor is deleted, so no object of it can exist.
 */
#include "ads/AdTypes.h"

#include "ads/AdScene.h"
#include "ads/AdViewScene.h"
#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/BaseScene.h"
#include "ads/HomeScreen.h"
#include "ads/InterstitialAdScene.h"
#include "ads/NativeAdsController.h"
#include "ads/RewardedVideoAdScene.h"
#include "ads/SettingsScene.h"
#include "ads/VideoAds.h"
#include "ads/VideoAdsHelper.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

void registerAdTypes(TypeRegistry& registry) {
    registry.add<Adds>("Adds");
    registry.add<AddIds>("AddIds");
    registry.add<NativeAdsController>("NativeAdsController");
    registry.add<AdScene>("AdScene");
    registry.add<VideoAds>("VideoAds");
    registry.add<VideoAdsHelper>("VideoAdsHelper");
    // AdViewScene names this class as its base in its description.
    registry.add<BaseScene>("BaseScene");
    registry.add<AdViewScene>("AdViewScene");
    registry.add<InterstitialAdScene>("InterstitialAdScene");
    registry.add<RewardedVideoAdScene>("RewardedVideoAdScene");
    registry.add<SettingsScene>("SettingsScene");
    registry.add<HomeScreen>("HomeScreen");
}

} // namespace errands
