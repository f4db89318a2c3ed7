#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The ad settings kept for the whole run.
// Each time one is created it writes the banner mode from the scene and resets
// "AmazonAds" and "Show_Ads" to 0 (so every run starts with a video ad); the first one survives every scene
// load, later copies remove their own object when their scene starts.
class Adds : public Component {
public:
    static inline Ref<Adds> instance;

    bool SmartBanner = false; // banner mode 1
    bool TopBanner = false;   // banner mode 2 when SmartBanner is off
    bool IsAmazon = false;    // read by no operation

    static void describe(TypeBuilder<Adds>& t);

protected:
    void awake() override;
    void start() override;
};

} // namespace errands
