#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A button target for a video ad of placement "video", with no result handlers.
class VideoAds : public Component {
public:
    void ShowVideoAd();
    static void describe(TypeBuilder<VideoAds>& t);
};

} // namespace errands
