#pragma once

#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

#include <functional>
#include <string>

namespace errands {

// The video ad network's adapter. Its component initialises the SDK when its scene starts; the operations are
// static. A shown video marks "POP" and "Show_Ads"; a video that is not ready falls back to the mediation
// interstitial once "Show_Ads" is 1, and every request preloads the other networks' ads.
//
// Test mode is honoured only in a development build: the build setting "build.development" reading "true".
class VideoAdsHelper : public Component {
public:
    using Handler = std::function<void()>;

    bool enableTestMode = false;
    // Read by no operation.
    bool showInfoLogs = true;
    bool showDebugLogs = false;
    bool showWarningLogs = true;
    bool showErrorLogs = true;

    // The handlers of the last ShowAd call; the game passes none.
    static inline Handler _handleFinished;
    static inline Handler _handleSkipped;
    static inline Handler _handleFailed;
    static inline Handler _onContinue;

    // Shows a video ad of the placement ("" for the default one) or falls back; see the class comment.
    static void ShowAd(std::string zoneID = "", Handler handleFinished = {}, Handler handleSkipped = {},
                       Handler handleFailed = {}, Handler onContinue = {});
    static bool IsReady(const std::string& zoneID);
    static bool IsReady();
    static bool isShowing();
    static bool isSupported();
    static bool isInitialized();
    // The video network's banner of placement "Banner" at the top centre, and hiding it. No component calls them.
    static void ShowBannerAd();
    static void Hidee();
    static void HandleShowResult(VideoAdNetwork::ShowResult result);

    static void describe(TypeBuilder<VideoAdsHelper>& t);

protected:
    void start() override;

private:
    Task LogWhenVideoAdsIsInitialized();
    static VideoAdNetwork& network();
    static bool developmentBuild();
};

} // namespace errands
