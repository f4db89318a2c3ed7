#pragma once

#include "platform/core/Engine.h"

#include <optional>
#include <string>

namespace errands {

// How often the simulated networks put a full-screen ad (interstitial, video, rewarded video) on the screen,
// across all of them, the way real networks cap it: at most one every `minSecondsBetween` seconds of unscaled
// time ("fullScreenCap" in the behaviour file, 120 by default), and never while a cutscene plays (a live
// CutscenePlayer with a camera that is playing and not holding its end). A network refused a show answers as it
// does when it has no ad ready.
class FullScreenAdCap : public EngineSystem {
public:
    explicit FullScreenAdCap(Engine& engine);

    // Why a full-screen ad may not come now; nullopt when it may.
    std::optional<std::string> refusal() const;
    // A network put one on the screen.
    void noteShown();

    double minSecondsBetween() const { return minSecondsBetween_; }
    void setMinSecondsBetween(double seconds) { minSecondsBetween_ = seconds; }
    // Forgets the last one shown (a test starting afresh).
    void reset() { lastShown_.reset(); }

private:
    Engine& engine_;
    double minSecondsBetween_ = 120;
    std::optional<double> lastShown_;
};

} // namespace errands
