#pragma once

#include "platform/adnetworks/AdNetworkBase.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace errands {

// The placement ad network's SDK, simulated: ad objects (interstitial, rewarded video, banner view) are created
// for a placement, loaded, shown and disposed by the game, and report through their callbacks on later frames.
// An ad object registered with a scene object is disposed with it; one that nobody holds any more reports
// nothing. A shown full-screen ad stays on the screen (held by the SDK) even when the game lets go of it.
// Times are unscaled seconds.
class PlacementAdNetwork : public AdNetworkBase {
public:
    enum class AdSize { BannerHeight50, BannerHeight90, RectangleHeight250 };
    enum class AdPosition { Custom, Top, Bottom };
    enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

    struct Behaviour {
        float loadSeconds = 2;
        float fillRate = 0.7f; // chance that a load yields an ad
        std::vector<std::string> errorTexts{"No fill", "Network Error", "Ad was re-loaded too frequently"};
        float showSeconds = 12;  // how long a shown interstitial or rewarded video stays up
        float clickRate = 0.03f; // chance that the player taps a shown ad (half-way through it, or a banner 1 s after
                                 // it shows)
        float validationRate = 0.95f; // chance that the server validates a watched rewarded video
        std::string sdkVersion = "6.12.0";
        std::uint64_t seed = 2;
        std::string fault; // when set, every call of the game throws with it (a broken SDK)
    };

    struct RewardData {
        std::string userId;
        std::string currency;
    };

    class Ad {
    public:
        virtual ~Ad() = default;
        Ad(const Ad&) = delete;
        Ad& operator=(const Ad&) = delete;

        const std::string& placementId() const { return placementId_; }
        // Ties the ad to a scene object: it is disposed when the object is gone.
        void registerWith(SceneObject& owner);
        // Requests an ad; a new request supersedes one still under way.
        void load();
        bool isLoaded() const { return loaded_; }
        void dispose();
        bool isDisposed() const;

        std::function<void()> onLoaded;
        std::function<void(const std::string& error)> onError;
        std::function<void()> onImpression;
        std::function<void()> onClick;

    protected:
        Ad(PlacementAdNetwork& network, std::string kind, std::string placementId);
        friend class PlacementAdNetwork;

        PlacementAdNetwork* network_;
        std::weak_ptr<Ad> self_;
        std::string kind_;
        std::string placementId_;
        Ref<SceneObject> owner_;
        bool registered_ = false;
        bool disposed_ = false;
        bool loaded_ = false;
        std::uint64_t loadGeneration_ = 0;
    };

    // An interstitial or a rewarded video: shown full screen once per load.
    class FullScreenAd : public Ad {
    public:
        // Shows a loaded ad; false when it has not loaded, was shown already, or another one is on the screen.
        bool show();

        std::function<void()> onClosed;
        // The ad's screen went away; after a close, or without one (the system ended it).
        std::function<void()> onScreenDestroyed;

    protected:
        using Ad::Ad;
    };

    class InterstitialAd : public FullScreenAd {
    public:
        InterstitialAd(PlacementAdNetwork& network, std::string placementId)
            : FullScreenAd(network, "interstitial", std::move(placementId)) {}
    };

    class RewardedVideoAd : public FullScreenAd {
    public:
        RewardedVideoAd(PlacementAdNetwork& network, std::string placementId, RewardData reward)
            : FullScreenAd(network, "rewarded video", std::move(placementId)), reward_(std::move(reward)) {}
        const RewardData& reward() const { return reward_; }

        // After a video watched to its end, before it closes.
        std::function<void()> onServerValidated;
        std::function<void()> onServerValidationFailed;

    private:
        RewardData reward_;
    };

    class AdView : public Ad {
    public:
        AdView(PlacementAdNetwork& network, std::string placementId, AdSize size)
            : Ad(network, "banner", std::move(placementId)), size_(size) {}
        AdSize size() const { return size_; }
        // Puts a loaded banner on the screen (again) at a position; false when it has not loaded.
        bool show(AdPosition position);
        bool isShown() const { return shown_ && !isDisposed(); }
        AdPosition position() const { return position_; }

    private:
        friend class PlacementAdNetwork;
        AdSize size_;
        bool shown_ = false;
        AdPosition position_ = AdPosition::Custom;
    };

    explicit PlacementAdNetwork(Engine& engine);
    ~PlacementAdNetwork() override;

    void setBehaviour(Behaviour behaviour);
    const Behaviour& behaviour() const { return behaviour_; }

    // ---- The SDK's calls
    void initialize();
    bool isInitialized() const { return initialized_; }
    void setUrlPrefix(std::string prefix);
    const std::string& urlPrefix() const { return urlPrefix_; }
    const std::string& sdkVersion() const { return behaviour_.sdkVersion; }
    std::shared_ptr<InterstitialAd> createInterstitial(std::string placementId);
    std::shared_ptr<RewardedVideoAd> createRewardedVideo(std::string placementId, RewardData reward);
    std::shared_ptr<AdView> createAdView(std::string placementId, AdSize size);
    // Every banner size the SDK offers, the smallest first.
    static std::vector<AdSize> allSizes();
    static const char* sizeName(AdSize size);
    static int sizeHeight(AdSize size);
    // The orientation the SDK lays its views out for: it follows the engine's screen (landscape when the view is
    // at least as wide as it is high), and stays portrait until a window reports a size.
    ScreenOrientation screenOrientation() const { return orientation_; }
    void setScreenOrientation(ScreenOrientation orientation) { orientation_ = orientation; }

    // ---- What the window draws, and its close control
    const std::optional<ShownAd>& shownAd() const override { return shown_; }
    bool coversScreen() const override { return shown_.has_value(); }
    // The player closed the shown ad before its end: closed, then its screen goes; no reward.
    void closeShownAd() override;
    // The system ended the ad's screen without a close.
    void destroyShownAdScreen();
    // Banner views on the screen, oldest first.
    std::vector<std::shared_ptr<AdView>> shownBanners() const;

private:
    friend class Ad;
    friend class FullScreenAd;
    friend class AdView;

    template <class T> std::shared_ptr<T> adopt(std::shared_ptr<T> ad);
    void startLoad(Ad& ad);
    bool showFullScreen(FullScreenAd& ad);
    bool showBanner(AdView& view, AdPosition position);
    void endShow(std::uint64_t token, bool watchedToEnd, bool closed);
    void fire(const std::weak_ptr<Ad>& ad, const char* what, std::function<void(Ad&)> fn);
    void followScreen();

    Behaviour behaviour_;
    bool initialized_ = false;
    std::string urlPrefix_;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    // The screen's listener holds only this weakly: it goes quiet with the network.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::weak_ptr<Ad>> ads_;
    std::shared_ptr<FullScreenAd> showing_;
    std::optional<ShownAd> shown_;
    std::uint64_t showToken_ = 0;
};

} // namespace errands
