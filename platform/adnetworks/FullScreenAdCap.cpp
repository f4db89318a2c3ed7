/*
 * Limits how often full-screen ads appear by counting the seconds of play since the last one. Each
 * beforeUpdate adds the frame's time to a counter, noteShown sets it to zero, and refusal compares
 * it with the minimum gap. While the counter is empty, before the first show or after a reset,
 * elapsed time refuses nothing.
 */
#include "platform/adnetworks/FullScreenAdCap.h"

#include "platform/adnetworks/AdNetworkBase.h"
#include "platform/animation/CutscenePlayer.h"

#include <algorithm>
#include <cmath>

namespace errands {

FullScreenAdCap::FullScreenAdCap(Engine& engine) : engine_(engine) {
    readBehaviourSection(engine_, "fullScreenCap", [&](const AdBehaviourReader& r) {
        float seconds = static_cast<float>(minSecondsBetween_);
        r.read("minSecondsBetween", seconds);
        minSecondsBetween_ = std::max(0.0f, seconds);
        r.read("playScenes", playScenes_);
    });
}

bool FullScreenAdCap::playing() const {
    if (engine_.screenCovered()) {
        return false;
    }
    return playScenes_.empty() ||
           std::find(playScenes_.begin(), playScenes_.end(), engine_.activeScene()) != playScenes_.end();
}

void FullScreenAdCap::beforeUpdate() {
    if (playSinceLast_ && playing()) {
        *playSinceLast_ += engine_.time().deltaTime();
    }
}

std::optional<std::string> FullScreenAdCap::refusal() const {
    if (CutscenePlayer::anyShowing(engine_)) {
        return "a cutscene is playing";
    }
    // With a gap of 120 and 45.7 s counted, the text says 45 of 120; at exactly 120 the show is
    // allowed.
    if (playSinceLast_ && *playSinceLast_ < minSecondsBetween_) {
        return "the last one was " + std::to_string(static_cast<int>(std::floor(*playSinceLast_))) +
               " s of play ago (at most one every " + std::to_string(static_cast<int>(minSecondsBetween_)) +
               " s of play)";
    }
    return std::nullopt;
}

void FullScreenAdCap::noteShown() {
    playSinceLast_ = 0.0;
}

} // namespace errands
