#pragma once

#include "platform/adnetworks/AdNetworkBase.h"
#include "platform/core/Math.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace errands {

// The mediation ad network's SDK, simulated: initialised with the app's SDK key, it loads and shows
// interstitials per ad unit and keeps banners per ad unit, reporting through SDK-wide events on later frames.
// The SDK key is kept and never written anywhere. Times are unscaled seconds.
class MediationAdNetwork : public AdNetworkBase {
public:
    enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

    struct Behaviour {
        float initSeconds = 1;
        float loadSeconds = 2;
        float fillRate = 0.85f; // chance that a load yields an ad
        std::vector<int> loadErrorCodes{204, -1009, -1001};
        float displayFailRate = 0.02f; // chance that showing a ready ad fails
        std::vector<int> displayErrorCodes{-23, -4205};
        float showSeconds = 10; // how long a shown interstitial stays up
        std::uint64_t seed = 3;
        std::string fault; // when set, every call of the game throws with it (a broken SDK)
    };

    explicit MediationAdNetwork(Engine& engine);

    void setBehaviour(Behaviour behaviour);
    const Behaviour& behaviour() const { return behaviour_; }

    // ---- The SDK's calls
    void setSdkKey(std::string key);
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    // Initialises with the key given before; a key that is not 86 letters, digits, "-" and "_" is refused.
    void initializeSdk();
    bool isInitialized() const { return initialized_; }
    AdEvent<> onSdkInitialized{"mediation SDK initialised"};

    // Requests an interstitial for the ad unit; ignored before initialisation and while the unit is loading or
    // has an ad.
    void loadInterstitial(const std::string& adUnitId);
    bool isInterstitialReady(const std::string& adUnitId) const;
    // Shows the unit's ad; a unit without one reports a display failure.
    void showInterstitial(const std::string& adUnitId);
    AdEvent<const std::string&> onInterstitialLoaded{"mediation interstitial loaded"};
    AdEvent<const std::string&, int> onInterstitialLoadFailed{"mediation interstitial failed to load"};
    AdEvent<const std::string&, int> onInterstitialDisplayFailed{"mediation interstitial failed to display"};
    AdEvent<const std::string&> onInterstitialHidden{"mediation interstitial hidden"};

    // Banners are created hidden.
    void createBanner(const std::string& adUnitId, BannerPosition position);
    void setBannerBackgroundColor(const std::string& adUnitId, Color color);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    bool hasBanner(const std::string& adUnitId) const { return banners_.count(adUnitId) != 0; }
    bool isBannerVisible(const std::string& adUnitId) const;

    // ---- What the window draws, and its close control
    const std::optional<ShownAd>& shownAd() const override { return shown_; }
    bool coversScreen() const override { return shown_.has_value(); }
    void closeShownAd() override;
    struct Banner {
        BannerPosition position = BannerPosition::TopCenter;
        Color background;
        bool visible = false;
    };
    const std::map<std::string, Banner>& banners() const { return banners_; }

    // The code a display failure of a unit without an ad reports.
    static constexpr int kNotReadyCode = -24;

private:
    enum class UnitState { Idle, Loading, Ready };
    void endShow(std::uint64_t token);

    Behaviour behaviour_;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::map<std::string, UnitState> units_;
    std::map<std::string, Banner> banners_;
    std::optional<ShownAd> shown_;
    std::uint64_t showToken_ = 0;
};

} // namespace errands
