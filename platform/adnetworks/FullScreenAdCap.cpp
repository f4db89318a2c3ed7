#include "platform/adnetworks/FullScreenAdCap.h"

#include "platform/adnetworks/AdNetworkBase.h"
#include "platform/animation/CutscenePlayer.h"

#include <cmath>

namespace errands {

FullScreenAdCap::FullScreenAdCap(Engine& engine) : engine_(engine) {
    readBehaviourSection(engine_, "fullScreenCap", [&](const AdBehaviourReader& r) {
        float seconds = static_cast<float>(minSecondsBetween_);
        r.read("minSecondsBetween", seconds);
        minSecondsBetween_ = std::max(0.0f, seconds);
    });
}

std::optional<std::string> FullScreenAdCap::refusal() const {
    if (CutscenePlayer::anyShowing(engine_)) {
        return "a cutscene is playing";
    }
    if (lastShown_) {
        const double since = engine_.time().unscaledTime() - *lastShown_;
        if (since < minSecondsBetween_) {
            return "the last one was " + std::to_string(static_cast<int>(std::floor(since))) +
                   " s ago (at most one every " + std::to_string(static_cast<int>(minSecondsBetween_)) + " s)";
        }
    }
    return std::nullopt;
}

void FullScreenAdCap::noteShown() {
    lastShown_ = engine_.time().unscaledTime();
}

} // namespace errands
