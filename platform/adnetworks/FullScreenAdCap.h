#pragma once

#include "platform/core/Engine.h"

#include <optional>
#include <string>
#include <vector>

namespace errands {

// How often the simulated networks put a full-screen ad (interstitial, video, rewarded video) on the screen,
// across all of them, with the frequency settings real networks give their publishers ("fullScreenCap" in the
// behaviour file): none in the first `initialDelaySeconds` of play after the game starts (180 by default), at
// most one every `minSecondsBetween` seconds of play (120), and never while a cutscene plays (a live
// CutscenePlayer with a camera that is playing and not holding its end). A network refused a show answers as it
// does when it has no ad ready. A shown ad's close control comes `closableAfterSeconds` after it starts (5).
//
// Play is game time (scaled: a pause, which slows time to a crawl, adds next to nothing) with nothing covering the
// screen (not an ad itself), in one of `playScenes` ("playScenes" in the file; empty: every scene), so menus and
// pauses do not count.
class FullScreenAdCap : public EngineSystem {
public:
    explicit FullScreenAdCap(Engine& engine);

    // Why a full-screen ad may not come now; nullopt when it may.
    std::optional<std::string> refusal() const;
    // A network put one on the screen.
    void noteShown();

    double minSecondsBetween() const { return minSecondsBetween_; }
    void setMinSecondsBetween(double seconds) { minSecondsBetween_ = seconds; }
    double initialDelaySeconds() const { return initialDelaySeconds_; }
    void setInitialDelaySeconds(double seconds) { initialDelaySeconds_ = seconds; }
    double closableAfterSeconds() const { return closableAfterSeconds_; }
    // Seconds of play since the game started.
    double playSinceStart() const { return playSinceStart_; }
    const std::vector<std::string>& playScenes() const { return playScenes_; }
    // Forgets the last one shown and the play so far (a test starting afresh).
    void reset() {
        playSinceLast_.reset();
        playSinceStart_ = 0;
    }

    // Counts this frame as play or not.
    void beforeUpdate() override;

private:
    bool playing() const;

    Engine& engine_;
    double minSecondsBetween_ = 120;
    double initialDelaySeconds_ = 180;
    double closableAfterSeconds_ = 5;
    std::vector<std::string> playScenes_;
    double playSinceStart_ = 0;
    // Seconds of play since the last one shown; none shown yet: nullopt.
    std::optional<double> playSinceLast_;
};

} // namespace errands
