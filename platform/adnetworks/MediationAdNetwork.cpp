/*
 * Simulates an SDK in which the ad unit id is the handle and answers come as events on later
 * frames. A successful initializeSdk opens the way for loads; a load takes a unit from Idle
 * through Loading to Ready, or back to Idle, and a show uses the ad up. One interstitial can be up
 * at a time, held in shown_, and showToken_ decides which scheduled end still applies to it.
 * Banners are plain stored state without loading or events.
 */
#include "platform/adnetworks/MediationAdNetwork.h"

#include <algorithm>
#include <cctype>

namespace errands {

namespace {
bool looksLikeSdkKey(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
           });
}
} // namespace

MediationAdNetwork::MediationAdNetwork(Engine& engine) : AdNetworkBase(engine, "mediation") {
    Behaviour b;
    loadBehaviour([&](const AdBehaviourReader& r) {
        r.read("initSeconds", b.initSeconds);
        r.read("loadSeconds", b.loadSeconds);
        r.read("fillRate", b.fillRate);
        r.read("loadErrorCodes", b.loadErrorCodes);
        r.read("displayFailRate", b.displayFailRate);
        r.read("displayErrorCodes", b.displayErrorCodes);
        r.read("showSeconds", b.showSeconds);
        r.read("seed", b.seed);
        r.read("fault", b.fault);
    });
    setBehaviour(std::move(b));
}

void MediationAdNetwork::setBehaviour(Behaviour behaviour) {
    behaviour_ = std::move(behaviour);
    reseed(behaviour_.seed);
    setFault(behaviour_.fault);
}

void MediationAdNetwork::setSdkKey(std::string key) {
    // The key itself is never recorded.
    record("set sdk key");
    sdkKey_ = std::move(key);
}

void MediationAdNetwork::initializeSdk() {
    record("initialize");
    if (initializing_ || initialized_) {
        return;
    }
    // Checked before initializing_ is set, so after a refusal the game can give a proper key and
    // call again.
    if (!looksLikeSdkKey(sdkKey_)) {
        Log::warning("mediation ad network: the SDK key is missing or malformed; the SDK is not initialised");
        return;
    }
    initializing_ = true;
    schedule(behaviour_.initSeconds, [this] {
        // The flags change before the event, so a listener can load at once without being ignored.
        initializing_ = false;
        initialized_ = true;
        onSdkInitialized.fire();
    });
}

void MediationAdNetwork::loadInterstitial(const std::string& adUnitId) {
    record("load interstitial " + adUnitId);
    if (!initialized_) {
        return;
    }
    UnitState& state = units_[adUnitId];
    if (state != UnitState::Idle) {
        return;
    }
    state = UnitState::Loading;
    schedule(behaviour_.loadSeconds, [this, adUnitId] {
        UnitState& s = units_[adUnitId];
        if (s != UnitState::Loading) {
            return;
        }
        if (chance(behaviour_.fillRate)) {
            s = UnitState::Ready;
            onInterstitialLoaded.fire(adUnitId);
        } else {
            // Idle again before the event, so a listener may request the next load from inside it.
            s = UnitState::Idle;
            onInterstitialLoadFailed.fire(adUnitId, pick(behaviour_.loadErrorCodes, -1));
        }
    });
}

bool MediationAdNetwork::isInterstitialReady(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second == UnitState::Ready;
}

void MediationAdNetwork::showInterstitial(const std::string& adUnitId) {
    record("show interstitial " + adUnitId);
    // The cap comes last, so it is asked, and logs a refusal, only for an ad that could otherwise
    // be shown. A refused unit stays Ready and can be shown later without a new load.
    if (!isInterstitialReady(adUnitId) || shown_ || !fullScreenAllowed("interstitial " + adUnitId)) {
        schedule(0, [this, adUnitId] { onInterstitialDisplayFailed.fire(adUnitId, kNotReadyCode); });
        return;
    }
    // The ad is spent before the draw, so a display failure costs it too and the unit needs a new
    // load.
    units_[adUnitId] = UnitState::Idle;
    if (chance(behaviour_.displayFailRate)) {
        const int code = pick(behaviour_.displayErrorCodes, -1);
        schedule(0, [this, adUnitId, code] { onInterstitialDisplayFailed.fire(adUnitId, code); });
        return;
    }
    shown_ = ShownAd{name(), "interstitial", adUnitId, now(), behaviour_.showSeconds};
    noteFullScreenShown(*shown_);
    // With showSeconds at 10, a first show gets token 1. Closed at 4 s, the token becomes 2 and
    // the ad ends on the next frame; the event due at 10 s still carries 1 and does nothing, even
    // if another ad is up by then.
    const std::uint64_t token = ++showToken_;
    schedule(behaviour_.showSeconds, [this, token] { endShow(token); });
}

void MediationAdNetwork::endShow(std::uint64_t token) {
    if (token != showToken_ || !shown_) {
        return;
    }
    const std::string unit = shown_->placement;
    // Cleared before the event, so a listener already finds the screen free; the unit was copied
    // because it lived in shown_.
    shown_.reset();
    onInterstitialHidden.fire(unit);
}

void MediationAdNetwork::closeShownAd() {
    if (!shown_) {
        return;
    }
    record("close interstitial " + shown_->placement);
    const std::uint64_t token = ++showToken_;
    schedule(0, [this, token] { endShow(token); });
}

void MediationAdNetwork::createBanner(const std::string& adUnitId, BannerPosition position) {
    record("create banner " + adUnitId);
    banners_[adUnitId] = Banner{position, Color{}, false};
}

void MediationAdNetwork::setBannerBackgroundColor(const std::string& adUnitId, Color color) {
    record("set banner background " + adUnitId);
    // find rather than operator[], so a call for an unknown unit is recorded but creates no
    // banner.
    if (auto it = banners_.find(adUnitId); it != banners_.end()) {
        it->second.background = color;
    }
}

void MediationAdNetwork::showBanner(const std::string& adUnitId) {
    record("show banner " + adUnitId);
    if (auto it = banners_.find(adUnitId); it != banners_.end()) {
        it->second.visible = true;
    }
}

void MediationAdNetwork::hideBanner(const std::string& adUnitId) {
    record("hide banner " + adUnitId);
    if (auto it = banners_.find(adUnitId); it != banners_.end()) {
        it->second.visible = false;
    }
}

bool MediationAdNetwork::isBannerVisible(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it != banners_.end() && it->second.visible;
}

} // namespace errands
