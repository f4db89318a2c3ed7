/*
 * Counts seconds of play frame by frame and decides from them whether a full-screen ad may come
 * now. beforeUpdate adds scaled frame time to the counters while the game is really being played,
 * refusal compares them with the limits read in the constructor, and noteShown restarts the gap
 * counter. Asking changes nothing, so a network has to ask refusal before a show and call
 * noteShown once the ad is up.
 */
#include "platform/adnetworks/FullScreenAdCap.h"

#include "platform/adnetworks/AdNetworkBase.h"
#include "platform/animation/CutscenePlayer.h"

#include <algorithm>
#include <cmath>

namespace errands {

FullScreenAdCap::FullScreenAdCap(Engine& engine) : engine_(engine) {
    readBehaviourSection(engine_, "fullScreenCap", [&](const AdBehaviourReader& r) {
        auto seconds = [&](const char* key, double& into) {
            float value = static_cast<float>(into);
            r.read(key, value);
            // A negative setting becomes 0, which means no wait.
            into = std::max(0.0f, value);
        };
        seconds("minSecondsBetween", minSecondsBetween_);
        seconds("initialDelaySeconds", initialDelaySeconds_);
        seconds("closableAfterSeconds", closableAfterSeconds_);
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
    if (!playing()) {
        return;
    }
    const double dt = engine_.time().deltaTime();
    playSinceStart_ += dt;
    if (playSinceLast_) {
        *playSinceLast_ += dt;
    }
}

std::optional<std::string> FullScreenAdCap::refusal() const {
    if (CutscenePlayer::anyShowing(engine_)) {
        return "a cutscene is playing";
    }
    // At 179.9 s with a delay of 180 the text says 179, since rounding up would claim the delay
    // was over; at exactly 180 this check passes.
    if (playSinceStart_ < initialDelaySeconds_) {
        return "only " + std::to_string(static_cast<int>(std::floor(playSinceStart_))) +
               " s of play since the game started (none in the first " +
               std::to_string(static_cast<int>(initialDelaySeconds_)) + " s)";
    }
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
