/*
 * Runs the placement network's banner from creation to disposal. The awake step prepares the
 * network, the listener and the button label; LoadBanner then creates an ad view whose callbacks
 * run later, and LayoutChanged shows that view again after a turn. The load and error callbacks go
 * through HomeScreen::instance, so that component has to have started before either of them runs.
 */
#include "ads/AdViewScene.h"

#include "ads/AddIds.h"
#include "ads/HomeScreen.h"
#include "ads/SettingsScene.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace errands {

void AdViewScene::awake() {
    claimLastCreated(instance, *this);
    // The network first: it takes the new orientation before this compares it.
    engine().ensureSystem<PlacementAdNetwork>().initialize();
    engine().screen().layoutChanged.addListener(this, &AdViewScene::LayoutChanged);
    SettingsScene::InitializeSettings();
    adSizeArray = PlacementAdNetwork::allSizes();
    currentAdSize = 0;
    if (Button* button = loadAdButton.get()) {
        if (auto* label = button->object().getComponentInChildren<TextLabel>(true)) {
            label->text = std::string("Load Banner (") + PlacementAdNetwork::sizeName(adSizeArray[0]) + ")";
        }
    }
}

void AdViewScene::LoadBanner() {
    // The old view is disposed before its successor is created, so this component does not hold
    // two banners at once.
    if (adView) {
        adView->dispose();
        adView = nullptr;
    }
    PlacementAdNetwork& sdk = engine().ensureSystem<PlacementAdNetwork>();
    adView = sdk.createAdView(AddIds::FBBanner(),
                              adSizeArray.empty() ? PlacementAdNetwork::AdSize::BannerHeight50 : adSizeArray[0]);
    adView->registerWith(object());
    currentAdViewPosition = PlacementAdNetwork::AdPosition::Top;
    Ref<AdViewScene> self(this);
    // The callback is stored inside the ad view itself; a shared pointer here would make the view
    // own itself and keep it alive after HideBanner.
    std::weak_ptr<PlacementAdNetwork::AdView> view = adView;
    adView->onLoaded = [self, view] {
        AdViewScene& scene = *self;
        PlacementAdNetwork& network = scene.engine().ensureSystem<PlacementAdNetwork>();
        // Records the orientation the banner is shown in, which LayoutChanged compares against.
        scene.currentScreenOrientation = network.screenOrientation();
        if (auto loaded = view.lock()) {
            loaded->show(PlacementAdNetwork::AdPosition::Top);
        }
        Log::info("Banner loaded");
        scene.engine().ensureSystem<MediationAdNetwork>().hideBanner(HomeScreen::BannerAdUnitId());
        // The banner was hidden directly at the network, so the flag has to be cleared by hand
        // here.
        HomeScreen::instance->isBannerShowing = false;
    };
    adView->onError = [](const std::string&) { HomeScreen::instance->ToggleBannerVisibility(); };
    adView->onImpression = [] { Log::info("Banner logged impression."); };
    adView->onClick = [] { Log::info("Banner clicked."); };
    // Loading comes last, once the callbacks are in place to hear its outcome.
    adView->load();
}

void AdViewScene::HideBanner() {
    if (adView) {
        adView->dispose();
        adView = nullptr;
    }
    Log::info("AdViewTest was destroyed!");
}

void AdViewScene::LayoutChanged() {
    const auto orientation = engine().ensureSystem<PlacementAdNetwork>().screenOrientation();
    // A banner shown in portrait is shown again on a turn to landscape; a resize that keeps the
    // orientation does nothing.
    if (adView && orientation != currentScreenOrientation) {
        adView->show(currentAdViewPosition);
        currentScreenOrientation = orientation;
    }
}

void AdViewScene::describe(TypeBuilder<AdViewScene>& t) {
    t.base<BaseScene>()
        .field("loadAdButton", &AdViewScene::loadAdButton)
        .op("LoadBanner", &AdViewScene::LoadBanner)
        .op("HideBanner", &AdViewScene::HideBanner)
        .op("LayoutChanged", &AdViewScene::LayoutChanged);
}

} // namespace errands
