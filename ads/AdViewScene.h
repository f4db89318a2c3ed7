#pragma once

#include "ads/BaseScene.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace errands {

// The placement ad network's top banner.
// Placement AddIds::FBBanner. A loaded banner shows at the top and hides the
// mediation banner; a banner that fails to load toggles the mediation banner instead.
class AdViewScene : public BaseScene {
public:
    // Set when created: the last one created wins.
    static inline Ref<AdViewScene> instance;

    // The current banner; replaced by every LoadBanner.
    std::shared_ptr<PlacementAdNetwork::AdView> adView;
    PlacementAdNetwork::AdPosition currentAdViewPosition = PlacementAdNetwork::AdPosition::Custom;
    PlacementAdNetwork::ScreenOrientation currentScreenOrientation = PlacementAdNetwork::ScreenOrientation::Portrait;
    // Every size the SDK offers; the banner uses the first (50 pixels high).
    std::vector<PlacementAdNetwork::AdSize> adSizeArray;
    std::int32_t currentAdSize = 0;
    // Its child text label shows the size the banner loads with.
    Ref<Button> loadAdButton;

    void LoadBanner();
    // Disposes the current banner, if any.
    void HideBanner();
    // Runs on every change of the screen's size (the window reports it to the engine's screen): after a turn of
    // the screen the banner is shown again.
    void LayoutChanged();

    static void describe(TypeBuilder<AdViewScene>& t);

protected:
    void awake() override;
};

} // namespace errands
