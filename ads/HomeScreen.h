#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <string>

namespace errands {

// The mediation ad network's adapter.
// It initialises the SDK with the app's SDK key when its scene starts, then keeps
// an interstitial loaded (re-requested after every dismissal and display failure, and after a load failure with a
// back-off of 2, 4, 8, 16, 32 and then 64 seconds) and a hidden top banner. Not ready when asked to show: the
// request is repeated and the placement network's interstitial is requested.
class HomeScreen : public Component {
public:
    // Set when the scene starts.
    static inline Ref<HomeScreen> instance;
    // AddIds::AppLovinInit and AddIds::AppLovinBanner.
    static std::string InterstitialAdUnitId();
    static std::string BannerAdUnitId();

    bool isBannerShowing = false;
    std::int32_t interstitialRetryAttempt = 0; // consecutive failed loads
    Ref<TextLabel> interstitialStatusText;     // may be empty
    Ref<Button> showBannerButton;              // may be empty; its child text label names the next toggle

    void ShowInterstitial();
    void LoadInterstitial();
    void ToggleBannerVisibility();

    static void describe(TypeBuilder<HomeScreen>& t);

protected:
    void start() override;

private:
    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeBannerAds();
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialDisplayFailedEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialHiddenEvent(const std::string& adUnitId);
    Task LoadInterstitialAfter(float seconds);
    void setStatus(const std::string& text);

    bool interstitialEventsSubscribed_ = false;
};

} // namespace errands
