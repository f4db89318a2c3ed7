#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A HUD panel's ad hook.
// Once a video ad has been shown on the device ("POP" 1), showing the panel requests the
// standard ad; hiding it removes both banners and loads a new placement-network banner.
class NativeAdsController : public Component {
public:
    static void describe(TypeBuilder<NativeAdsController>&) {}

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace errands
