/*
 * Runs the life of simulated video ads as a chain of scheduled steps: initialisation starts a load
 * per placement, a load that fills makes the placement ready, a show uses that up, and its end
 * starts the next load. Scheduled loads and show ends are not cancelled; each carries the number
 * it was started with (a placement's generation, or the show token) and does nothing once that
 * number has moved on. Chances and most times are read from the behaviour when a step runs, so
 * replacing the behaviour affects steps already under way.
 */
#include "platform/adnetworks/VideoAdNetwork.h"

namespace errands {

VideoAdNetwork::VideoAdNetwork(Engine& engine) : AdNetworkBase(engine, "video") {
    Behaviour b;
    loadBehaviour([&](const AdBehaviourReader& r) {
        r.read("supported", b.supported);
        r.read("initSeconds", b.initSeconds);
        r.read("loadSeconds", b.loadSeconds);
        r.read("fillRate", b.fillRate);
        r.read("retrySeconds", b.retrySeconds);
        r.read("showSeconds", b.showSeconds);
        r.read("finishedRate", b.finishedRate);
        r.read("skippedRate", b.skippedRate);
        r.read("placements", b.placements);
        r.read("defaultPlacement", b.defaultPlacement);
        r.read("seed", b.seed);
        r.read("fault", b.fault);
    });
    // Going through the setter makes the seed and the fault take effect along with the values.
    setBehaviour(std::move(b));
}

void VideoAdNetwork::setBehaviour(Behaviour behaviour) {
    behaviour_ = std::move(behaviour);
    reseed(behaviour_.seed);
    setFault(behaviour_.fault);
}

const char* VideoAdNetwork::resultName(ShowResult result) {
    switch (result) {
    case ShowResult::Finished:
        return "finished";
    case ShowResult::Skipped:
        return "skipped";
    case ShowResult::Failed:
        break;
    }
    return "failed";
}

std::string VideoAdNetwork::resolve(std::string_view placement) const {
    return placement.empty() ? behaviour_.defaultPlacement : std::string(placement);
}

void VideoAdNetwork::initialize(std::string gameId, bool testMode) {
    record("initialize " + gameId + (testMode ? " in test mode" : ""));
    // The flags stay untouched on an unsupported platform, so isReady() keeps answering false
    // there.
    if (initializing_ || initialized_ || !behaviour_.supported) {
        return;
    }
    initializing_ = true;
    gameId_ = std::move(gameId);
    testMode_ = testMode;
    schedule(behaviour_.initSeconds, [this] {
        initialized_ = true;
        initializing_ = false;
        for (const auto& p : behaviour_.placements) {
            startLoad(p, behaviour_.loadSeconds);
        }
    });
}

// Takes the placement's ad away and draws for a new one after the delay. An empty draw calls this
// again with the retry time as the whole delay: with a load time of 3 s and a retry time of 30 s,
// a miss at 3 s is drawn again at 33 s.
void VideoAdNetwork::startLoad(const std::string& placement, double delay) {
    Placement& p = placements_[placement];
    p.ready = false;
    // Raising the generation makes a load still pending for this placement return without drawing,
    // so only the latest one can set it ready.
    const std::uint64_t generation = ++p.generation;
    schedule(delay, [this, placement, generation] {
        auto it = placements_.find(placement);
        if (it == placements_.end() || it->second.generation != generation) {
            return;
        }
        if (chance(behaviour_.fillRate)) {
            it->second.ready = true;
        } else {
            startLoad(placement, behaviour_.retrySeconds);
        }
    });
}

bool VideoAdNetwork::isReady(std::string_view placement) const {
    if (!initialized_) {
        return false;
    }
    auto it = placements_.find(resolve(placement));
    return it != placements_.end() && it->second.ready;
}

void VideoAdNetwork::show(std::string_view placement, std::function<void(ShowResult)> onResult) {
    const std::string name = resolve(placement);
    record("show " + name);
    if (!onResult) {
        onResult = [](ShowResult) {};
    }
    // The result comes on a later frame, also when there is nothing to show.
    auto fail = [this, onResult] {
        schedule(0, [this, onResult] { deliver("show result", [&] { onResult(ShowResult::Failed); }); });
    };
    // The order matters: fullScreenAllowed() is asked only once there is an ad that could be
    // shown.
    if (shown_ || !isReady(name) || !fullScreenAllowed("video " + name)) {
        fail();
        return;
    }
    const float u = draw();
    // One draw decides the outcome. With rates 0.85 and 0.1, 0.5 finishes, 0.9 is skipped and 0.97
    // fails; a failed show never reaches the screen but still costs the loaded ad.
    if (u >= behaviour_.finishedRate + behaviour_.skippedRate) {
        startLoad(name, behaviour_.loadSeconds);
        fail();
        return;
    }
    const ShowResult outcome = u < behaviour_.finishedRate ? ShowResult::Finished : ShowResult::Skipped;
    placements_[name].ready = false;
    shown_ = ShownAd{AdNetworkBase::name(), "video", name, now(), behaviour_.showSeconds};
    noteFullScreenShown(*shown_);
    shownResult_ = std::move(onResult);
    const std::uint64_t token = ++showToken_;
    schedule(behaviour_.showSeconds, [this, token, outcome] { endShow(token, outcome); });
}

void VideoAdNetwork::endShow(std::uint64_t token, ShowResult result) {
    // A close in the meantime has raised the token, so this timer cannot end a later show.
    if (token != showToken_ || !shown_) {
        return;
    }
    const std::string placement = shown_->placement;
    shown_.reset();
    // The state is cleared and the callback moved out before it is called, so a callback that
    // calls show() meets a finished show and cannot have its own callback overwritten.
    auto callback = std::move(shownResult_);
    shownResult_ = nullptr;
    startLoad(placement, behaviour_.loadSeconds);
    deliver("show result", [&] { callback(result); });
}

void VideoAdNetwork::closeShownAd() {
    if (!shown_) {
        return;
    }
    record("close " + shown_->placement);
    ++showToken_; // its own end is off
    // Copied first, because the reset destroys the string that the reload needs.
    const std::string placement = shown_->placement;
    shown_.reset();
    auto callback = std::move(shownResult_);
    shownResult_ = nullptr;
    startLoad(placement, behaviour_.loadSeconds);
    // The result comes at the start of the next frame, like every other event.
    schedule(0, [this, callback] { deliver("show result", [&] { callback(ShowResult::Skipped); }); });
}

void VideoAdNetwork::showBanner(std::string_view placement, BannerPosition position) {
    const std::string name = resolve(placement);
    record("show banner " + name);
    // Before initialisation the request is recorded but dropped, not kept for later.
    if (!initialized_) {
        return;
    }
    bannerPlacement_ = name;
    bannerPosition_ = position;
}

void VideoAdNetwork::hideBanner() {
    record("hide banner");
    bannerPlacement_.reset();
}

} // namespace errands
