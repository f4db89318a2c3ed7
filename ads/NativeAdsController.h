#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A HUD panel's ad hook.
// Once a video ad has been shown on the device ("POP" 1), showing the panel requests the
// standard ad; hiding it removes both banners and loads a new placement-network banner.
// With "atBreak" the request waits for the break between two errands (AdRequest::forBreak), so no full-screen
// ad covers a pause, a completion or an ending.
class NativeAdsController : public Component {
public:
    bool atBreak = false;

    static void describe(TypeBuilder<NativeAdsController>& t) { t.field("atBreak", &NativeAdsController::atBreak); }

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace errands
