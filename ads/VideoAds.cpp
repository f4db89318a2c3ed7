/*
 * Exposes one bindable operation that requests a video, clearing any previously stored result
 * handlers.
 */
#include "ads/VideoAds.h"

#include "ads/VideoAdsHelper.h"

namespace errands {

void VideoAds::ShowVideoAd() {
    VideoAdsHelper::ShowAd("video");
}

void VideoAds::describe(TypeBuilder<VideoAds>& t) {
    t.op("ShowVideoAd", &VideoAds::ShowVideoAd);
}

} // namespace errands
