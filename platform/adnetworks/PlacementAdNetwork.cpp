/*
 * Simulates an SDK in which the game holds an object per ad and hears back through that object's
 * callbacks. The network keeps weak references to the ads, except that showing_ owns the
 * full-screen ad while it is on the screen. Calls on an ad go to the network, which changes its
 * state and schedules the outcome; when the event comes, the ad is looked up again and skipped if
 * it is gone or disposed. loadGeneration_ weeds out superseded loads, and showToken_ superseded
 * ends of a show.
 */
#include "platform/adnetworks/PlacementAdNetwork.h"

#include <algorithm>

namespace errands {

namespace {
// A copy runs, so a callback that replaces itself is safe.
void callIfSet(const std::function<void()>& fn) {
    if (fn) {
        auto copy = fn;
        copy();
    }
}

const char* positionName(PlacementAdNetwork::AdPosition position) {
    switch (position) {
    case PlacementAdNetwork::AdPosition::Top:
        return "top";
    case PlacementAdNetwork::AdPosition::Bottom:
        return "bottom";
    case PlacementAdNetwork::AdPosition::Custom:
        break;
    }
    return "custom";
}
} // namespace

// ---------------------------------------------------------------- ad objects

PlacementAdNetwork::Ad::Ad(PlacementAdNetwork& network, std::string kind, std::string placementId)
    : network_(&network), kind_(std::move(kind)), placementId_(std::move(placementId)) {}

void PlacementAdNetwork::Ad::registerWith(SceneObject& owner) {
    owner_ = Ref<SceneObject>(&owner);
    registered_ = true;
}

void PlacementAdNetwork::Ad::load() {
    if (network_ && !isDisposed()) {
        network_->startLoad(*this);
    }
}

void PlacementAdNetwork::Ad::dispose() {
    // The state changes before the call is recorded, so the ad is disposed even if record throws;
    // a second dispose is not recorded.
    const bool was = disposed_;
    disposed_ = true;
    loaded_ = false;
    if (network_ && !was) {
        network_->record("dispose " + kind_ + " " + placementId_);
    }
}

// registered_ tells an ad that never had an owner from one whose owner is gone, as owner_ gives
// null for both. The owner is looked at on each call, so destroying it silences the ad without a
// call to dispose.
bool PlacementAdNetwork::Ad::isDisposed() const {
    if (disposed_) {
        return true;
    }
    if (!registered_) {
        return false;
    }
    const SceneObject* owner = owner_.get();
    return !owner || owner->isDestroyed();
}

bool PlacementAdNetwork::FullScreenAd::show() {
    return network_ && network_->showFullScreen(*this);
}

bool PlacementAdNetwork::AdView::show(AdPosition position) {
    return network_ && network_->showBanner(*this, position);
}

// ---------------------------------------------------------------- network

PlacementAdNetwork::PlacementAdNetwork(Engine& engine) : AdNetworkBase(engine, "placement") {
    Behaviour b;
    loadBehaviour([&](const AdBehaviourReader& r) {
        r.read("loadSeconds", b.loadSeconds);
        r.read("fillRate", b.fillRate);
        r.read("errorTexts", b.errorTexts);
        r.read("showSeconds", b.showSeconds);
        r.read("clickRate", b.clickRate);
        r.read("validationRate", b.validationRate);
        r.read("sdkVersion", b.sdkVersion);
        r.read("seed", b.seed);
        r.read("fault", b.fault);
    });
    setBehaviour(std::move(b));
    // The listener below hears only of later changes, so the present layout is read here first.
    followScreen();
    engine.screen().layoutChanged.addListener(std::weak_ptr<void>(alive_), [this] { followScreen(); });
}

void PlacementAdNetwork::followScreen() {
    const Screen& screen = engine().screen();
    if (screen.reported()) {
        orientation_ = screen.landscape() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }
}

PlacementAdNetwork::~PlacementAdNetwork() {
    // Ad objects the game still holds outlive the SDK; they go quiet.
    for (auto& weak : ads_) {
        // With network_ null, load does nothing, show returns false and dispose is no longer
        // recorded.
        if (auto ad = weak.lock()) {
            ad->network_ = nullptr;
        }
    }
}

void PlacementAdNetwork::setBehaviour(Behaviour behaviour) {
    behaviour_ = std::move(behaviour);
    reseed(behaviour_.seed);
    setFault(behaviour_.fault);
}

void PlacementAdNetwork::initialize() {
    record("initialize");
    initialized_ = true;
}

void PlacementAdNetwork::setUrlPrefix(std::string prefix) {
    record("set url prefix \"" + prefix + "\"");
    urlPrefix_ = std::move(prefix);
}

// self_ can be set only once a shared_ptr exists, so it is done here and not in the constructor.
// Events reach the ad through it, so an ad made without adopt would hear nothing. Dead entries
// leave ads_ at each creation, which keeps the list from growing.
template <class T> std::shared_ptr<T> PlacementAdNetwork::adopt(std::shared_ptr<T> ad) {
    ad->self_ = ad;
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<PlacementAdNetwork::InterstitialAd> PlacementAdNetwork::createInterstitial(std::string placementId) {
    return adopt(std::make_shared<InterstitialAd>(*this, std::move(placementId)));
}

std::shared_ptr<PlacementAdNetwork::RewardedVideoAd> PlacementAdNetwork::createRewardedVideo(std::string placementId,
                                                                                             RewardData reward) {
    return adopt(std::make_shared<RewardedVideoAd>(*this, std::move(placementId), std::move(reward)));
}

std::shared_ptr<PlacementAdNetwork::AdView> PlacementAdNetwork::createAdView(std::string placementId, AdSize size) {
    return adopt(std::make_shared<AdView>(*this, std::move(placementId), size));
}

std::vector<PlacementAdNetwork::AdSize> PlacementAdNetwork::allSizes() {
    return {AdSize::BannerHeight50, AdSize::BannerHeight90, AdSize::RectangleHeight250};
}

const char* PlacementAdNetwork::sizeName(AdSize size) {
    switch (size) {
    case AdSize::BannerHeight50:
        return "BANNER_HEIGHT_50";
    case AdSize::BannerHeight90:
        return "BANNER_HEIGHT_90";
    case AdSize::RectangleHeight250:
        break;
    }
    return "RECTANGLE_HEIGHT_250";
}

int PlacementAdNetwork::sizeHeight(AdSize size) {
    switch (size) {
    case AdSize::BannerHeight50:
        return 50;
    case AdSize::BannerHeight90:
        return 90;
    case AdSize::RectangleHeight250:
        break;
    }
    return 250;
}

// The lock keeps the ad alive while its callback runs, even if the callback drops the game's last
// reference. dispose cancels nothing already scheduled; this check is what keeps a disposed ad
// quiet.
void PlacementAdNetwork::fire(const std::weak_ptr<Ad>& weak, const char* what, std::function<void(Ad&)> fn) {
    auto ad = weak.lock();
    if (!ad || ad->isDisposed()) {
        return;
    }
    deliver(what, [&] { fn(*ad); });
}

void PlacementAdNetwork::startLoad(Ad& ad) {
    record("load " + ad.kind_ + " " + ad.placementId_);
    // A new load gives up an ad that was ready, so a show is refused until the load succeeds.
    ad.loaded_ = false;
    // If loadSeconds is 2 and load is called at 0 s and 1 s, the event at 2 s carries generation 1
    // while the ad is at 2, so it is dropped; only the one at 3 s reports.
    const std::uint64_t generation = ++ad.loadGeneration_;
    std::weak_ptr<Ad> weak = ad.self_;
    schedule(behaviour_.loadSeconds, [this, weak, generation] {
        auto a = weak.lock();
        if (!a || a->isDisposed() || a->loadGeneration_ != generation) {
            return;
        }
        if (chance(behaviour_.fillRate)) {
            a->loaded_ = true;
            auto cb = a->onLoaded;
            deliver("loaded", cb);
        } else {
            const std::string error = pick(behaviour_.errorTexts, std::string("Unknown error"));
            auto cb = a->onError;
            deliver("failed to load", [&] {
                if (cb) {
                    cb(error);
                }
            });
        }
    });
}

bool PlacementAdNetwork::showFullScreen(FullScreenAd& ad) {
    record("show " + ad.kind_ + " " + ad.placementId_);
    // A refusal is told by the return value alone, with no callback, and leaves a loaded ad
    // loaded. The cap is asked last, so it logs only when nothing else stood in the way.
    if (ad.isDisposed() || !ad.loaded_ || showing_ || !fullScreenAllowed(ad.kind_ + " " + ad.placementId_)) {
        return false;
    }
    ad.loaded_ = false;
    showing_ = std::static_pointer_cast<FullScreenAd>(ad.self_.lock());
    shown_ = ShownAd{name(), ad.kind_, ad.placementId_, now(), behaviour_.showSeconds};
    noteFullScreenShown(*shown_);
    const std::uint64_t token = ++showToken_;
    std::weak_ptr<Ad> weak = ad.self_;
    schedule(0, [this, weak] { fire(weak, "impression", [](Ad& a) { callIfSet(a.onImpression); }); });
    // The click is drawn now but comes halfway, at 5 s of a 10 s show, and is dropped if the ad
    // was closed before that.
    if (chance(behaviour_.clickRate)) {
        schedule(behaviour_.showSeconds / 2, [this, weak, token] {
            if (token == showToken_) {
                fire(weak, "click", [](Ad& a) { callIfSet(a.onClick); });
            }
        });
    }
    schedule(behaviour_.showSeconds, [this, token] { endShow(token, true, true); });
    return true;
}

// The timer calls this with true, true; the close control with false, true; a destroyed screen
// with false, false. A token older than the latest show or close does nothing.
void PlacementAdNetwork::endShow(std::uint64_t token, bool watchedToEnd, bool closed) {
    if (token != showToken_ || !showing_) {
        return;
    }
    // The local reference keeps the ad alive through its callbacks, and the screen is already free
    // when the first of them runs.
    std::shared_ptr<FullScreenAd> ad = std::move(showing_);
    showing_.reset();
    shown_.reset();
    std::weak_ptr<Ad> weak = ad;
    if (watchedToEnd) {
        if (auto* rewarded = dynamic_cast<RewardedVideoAd*>(ad.get())) {
            const bool validated = chance(behaviour_.validationRate);
            fire(weak, "server validation", [rewarded, validated](Ad&) {
                callIfSet(validated ? rewarded->onServerValidated : rewarded->onServerValidationFailed);
            });
        }
    }
    if (closed) {
        fire(weak, "closed", [](Ad& a) { callIfSet(static_cast<FullScreenAd&>(a).onClosed); });
    }
    // Comes last however the show ended, unless an earlier callback disposed the ad.
    fire(weak, "screen destroyed", [](Ad& a) { callIfSet(static_cast<FullScreenAd&>(a).onScreenDestroyed); });
}

void PlacementAdNetwork::closeShownAd() {
    if (!showing_) {
        return;
    }
    record("close " + showing_->kind_ + " " + showing_->placementId_);
    // The new token cancels the timed end and a pending click, so an early close gets no
    // validation result.
    const std::uint64_t token = ++showToken_;
    schedule(0, [this, token] { endShow(token, false, true); });
}

void PlacementAdNetwork::destroyShownAdScreen() {
    if (!showing_) {
        return;
    }
    record("destroy screen of " + showing_->kind_ + " " + showing_->placementId_);
    const std::uint64_t token = ++showToken_;
    schedule(0, [this, token] { endShow(token, false, false); });
}

bool PlacementAdNetwork::showBanner(AdView& view, AdPosition position) {
    record("show banner " + view.placementId_ + " at " + positionName(position));
    if (view.isDisposed() || !view.loaded_) {
        return false;
    }
    // The impression and the possible click belong to the first show; a later one only moves the
    // banner.
    const bool first = !view.shown_;
    view.shown_ = true;
    view.position_ = position;
    if (first) {
        std::weak_ptr<Ad> weak = view.self_;
        schedule(0, [this, weak] { fire(weak, "impression", [](Ad& a) { callIfSet(a.onImpression); }); });
        if (chance(behaviour_.clickRate)) {
            schedule(1, [this, weak] { fire(weak, "click", [](Ad& a) { callIfSet(a.onClick); }); });
        }
    }
    return true;
}

std::vector<std::shared_ptr<PlacementAdNetwork::AdView>> PlacementAdNetwork::shownBanners() const {
    std::vector<std::shared_ptr<AdView>> out;
    for (const auto& weak : ads_) {
        // The cast gives null for a dead entry and for a full-screen ad alike, so both are
        // skipped.
        if (auto view = std::dynamic_pointer_cast<AdView>(weak.lock()); view && view->isShown()) {
            out.push_back(view);
        }
    }
    return out;
}

} // namespace errands
