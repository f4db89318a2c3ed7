#pragma once

#include "platform/adnetworks/AdNetworkBase.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// The video ad network's SDK, simulated. After initialisation every placement of the behaviour loads an ad by
// itself (and again after each show, or after a retry time when a load came back empty); a shown video ends
// with a result after its show time. Times are unscaled seconds.
class VideoAdNetwork : public AdNetworkBase {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    enum class BannerPosition { TopCenter, TopLeft, TopRight, Center, BottomCenter, BottomLeft, BottomRight };

    struct Behaviour {
        bool supported = true;    // the SDK runs on this platform
        float initSeconds = 1.5f; // from initialize() until initialised
        float loadSeconds = 3;    // for each placement's load
        float fillRate = 0.8f;    // chance that a load yields an ad
        float retrySeconds = 30;  // after an empty load, until the next try
        float showSeconds = 15;   // how long a shown video stays up
        float finishedRate = 0.85f;
        float skippedRate = 0.1f; // the rest of the shows fail
        std::vector<std::string> placements{"video", "rewardedVideo"};
        std::string defaultPlacement = "video"; // what an empty placement name means
        std::uint64_t seed = 1;
        std::string fault; // when set, every call of the game throws with it (a broken SDK)
    };

    explicit VideoAdNetwork(Engine& engine);

    // Replaces the behaviour (and reseeds); what is already loading finishes under the new one.
    void setBehaviour(Behaviour behaviour);
    const Behaviour& behaviour() const { return behaviour_; }

    // ---- The SDK's calls
    bool isSupported() const { return behaviour_.supported; }
    bool isInitialized() const { return initialized_; }
    bool isShowing() const { return shown_.has_value(); }
    // Starts initialising; a second call does nothing.
    void initialize(std::string gameId, bool testMode);
    // Whether the placement ("" for the default one) has an ad.
    bool isReady(std::string_view placement = {}) const;
    // Shows the placement's ad; the result comes on a later frame (Failed when there is nothing to show).
    void show(std::string_view placement, std::function<void(ShowResult)> onResult);
    void showBanner(std::string_view placement, BannerPosition position);
    void hideBanner();

    // ---- What the window draws, and its close control
    const std::optional<ShownAd>& shownAd() const override { return shown_; }
    bool coversScreen() const override { return shown_.has_value(); }
    // The player closed the video before its end: the result is Skipped.
    void closeShownAd() override;
    const std::optional<std::string>& bannerPlacement() const { return bannerPlacement_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

    static const char* resultName(ShowResult result);

private:
    struct Placement {
        bool ready = false;
        std::uint64_t generation = 0;
    };
    std::string resolve(std::string_view placement) const;
    void startLoad(const std::string& placement, double delay);
    void endShow(std::uint64_t token, ShowResult result);

    Behaviour behaviour_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::map<std::string, Placement, std::less<>> placements_;
    std::optional<ShownAd> shown_;
    std::function<void(ShowResult)> shownResult_;
    std::uint64_t showToken_ = 0;
    std::optional<std::string> bannerPlacement_;
    BannerPosition bannerPosition_ = BannerPosition::TopCenter;
};

} // namespace errands
