#pragma once

#include "platform/core/Engine.h"

#include <optional>
#include <string>
#include <vector>

namespace errands {

// How often the simulated networks put a full-screen ad (interstitial, video, rewarded video) on the screen,
// across all of them, the way real networks cap it: at most one every `minSecondsBetween` seconds of play
// ("fullScreenCap" in the behaviour file, 120 by default), and never while a cutscene plays (a live
// CutscenePlayer with a camera that is playing and not holding its end). A network refused a show answers as it
// does when it has no ad ready.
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
    const std::vector<std::string>& playScenes() const { return playScenes_; }
    // Forgets the last one shown (a test starting afresh).
    void reset() { playSinceLast_.reset(); }

    // Counts this frame as play or not.
    void beforeUpdate() override;

private:
    bool playing() const;

    Engine& engine_;
    double minSecondsBetween_ = 120;
    std::vector<std::string> playScenes_;
    // Seconds of play since the last one shown; none shown yet: nullopt.
    std::optional<double> playSinceLast_;
};

} // namespace errands
