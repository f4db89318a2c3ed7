#pragma once

#include "support/GameplayScene.h"

#include "ads/AdViewScene.h"
#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/HomeScreen.h"
#include "ads/InterstitialAdScene.h"
#include "ads/RewardedVideoAdScene.h"
#include "ads/VideoAdsHelper.h"
#include "platform/adnetworks/FullScreenAdCap.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/adnetworks/VideoAdNetwork.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace errands::testing {

// Networks that answer on the next frame, fill every load, play every video to its end and never see a click.
inline VideoAdNetwork::Behaviour scriptedVideo() {
    VideoAdNetwork::Behaviour b;
    b.initSeconds = 0;
    b.loadSeconds = 0;
    b.fillRate = 1;
    b.retrySeconds = 1;
    b.showSeconds = 5;
    b.finishedRate = 1;
    b.skippedRate = 0;
    return b;
}

inline PlacementAdNetwork::Behaviour scriptedPlacement() {
    PlacementAdNetwork::Behaviour b;
    b.loadSeconds = 0;
    b.fillRate = 1;
    b.errorTexts = {"No fill"};
    b.showSeconds = 5;
    b.clickRate = 0;
    b.validationRate = 1;
    return b;
}

inline MediationAdNetwork::Behaviour scriptedMediation() {
    MediationAdNetwork::Behaviour b;
    b.initSeconds = 0;
    b.loadSeconds = 0;
    b.fillRate = 1;
    b.loadErrorCodes = {204};
    b.displayFailRate = 0;
    b.showSeconds = 5;
    return b;
}

// The persistent ad object the splash scene carries: the settings component and every adapter, with the
// mediation adapter's status label and banner button as children.
inline nlohmann::json adsObject(const nlohmann::json& adds = {{"type", "Adds"}, {"SmartBanner", true}}) {
    using nlohmann::json;
    return {{"name", "Ads"},
            {"components",
             {adds,
              {{"type", "VideoAdsHelper"}},
              {{"type", "AdViewScene"}, {"loadAdButton", "Ads/LoadBanner"}},
              {{"type", "InterstitialAdScene"}},
              {{"type", "RewardedVideoAdScene"}},
              {{"type", "HomeScreen"},
               {"interstitialStatusText", "Ads/Status"},
               {"showBannerButton", "Ads/BannerButton"}}}},
            {"children", json::parse(R"([
                {"name": "Status", "components": [{"type": "TextLabel"}]},
                {"name": "BannerButton", "components": [{"type": "Button"}],
                 "children": [{"name": "Text", "components": [{"type": "TextLabel", "text": "Show Banner"}]}]},
                {"name": "LoadBanner", "components": [{"type": "Button"}],
                 "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]}])")}};
}

inline nlohmann::json sceneWith(std::vector<nlohmann::json> objects) {
    return {{"objects", objects}};
}

// A headless game with the ad object in a "Splash" scene, networks scripted by the behaviours above (tests change
// them before or between calls), and links recorded instead of opened.
class AdsFixture : public GameplayFixture {
protected:
    AdsFixture() {
        // Each test scripts its own shows; how often ads may come has its own tests.
        engine.ensureSystem<FullScreenAdCap>().setMinSecondsBetween(0);
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0);
        video().setBehaviour(scriptedVideo());
        placement().setBehaviour(scriptedPlacement());
        mediation().setBehaviour(scriptedMediation());
        addScene("Splash", sceneWith({adsObject()}).dump());
        engine.device().setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    VideoAdNetwork& video() { return engine.ensureSystem<VideoAdNetwork>(); }
    PlacementAdNetwork& placement() { return engine.ensureSystem<PlacementAdNetwork>(); }
    MediationAdNetwork& mediation() { return engine.ensureSystem<MediationAdNetwork>(); }

    // Loads the splash scene and runs until every network has initialised and loaded its first ads; then the log
    // and the calls so far are cleared.
    void startAds(const std::string& scene = "Splash") {
        loadNow(scene);
        frames(10);
        log.clear();
        clearCalls();
    }

    // The calls made on all three networks, in call order.
    std::vector<std::string> calls() {
        std::vector<AdNetworkBase::Call> all;
        for (AdNetworkBase* n : std::initializer_list<AdNetworkBase*>{&video(), &placement(), &mediation()}) {
            all.insert(all.end(), n->calls().begin(), n->calls().end());
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
        std::vector<std::string> out;
        for (const auto& c : all) {
            out.push_back(c.text);
        }
        return out;
    }
    void clearCalls() {
        video().clearCalls();
        placement().clearCalls();
        mediation().clearCalls();
    }
    int pref(const char* key) { return engine.prefs().getInt(key); }
    void setPref(const char* key, int value) { engine.prefs().setInt(key, value); }

    std::vector<LogLine> lines() const { return log.lines(); }
    std::vector<std::string> infos() const { return log.texts(LogLevel::Log); }
    std::vector<std::string> warnings() const { return log.texts(LogLevel::Warning); }

    // The identifiers of the build settings, as the networks see them.
    std::string fbInit() { return engine.settings().get("ads.FBInit"); }
    std::string fbBanner() { return engine.settings().get("ads.FBBanner"); }
    std::string fbRewarded() { return engine.settings().get("ads.FBRewarded"); }
    std::string maxInit() { return engine.settings().get("ads.AppLovinInit"); }
    std::string maxBanner() { return engine.settings().get("ads.AppLovinBanner"); }

    // The calls every video ad request ends with: the placement interstitial, the mediation interstitial and the
    // placement rewarded video are requested, in this order.
    std::vector<std::string> preloads() {
        return {"placement: load interstitial " + fbInit(), "mediation: load interstitial " + maxInit(),
                "placement: load rewarded video " + fbRewarded()};
    }

    std::vector<std::string> opened;
};

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace errands::testing
