/*
 * Tracks playback as a flag and a start time on the engine's scaled clock. play() sets both, while
 * stop() and the end of a one-shot effect clear just the flag. Playback time is derived from the
 * clock on demand, so no per-frame sum is kept.
 */
#include "platform/graphics/ParticleEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace errands {

double ParticleEffect::elapsed() const {
    return engine().time().time() - startedAt_;
}

void ParticleEffect::play() {
    if (!isActiveAndEnabled()) {
        Log::warning(Component::identify() + ": cannot play, the effect is not active");
        return;
    }
    playing_ = true;
    startedAt_ = engine().time().time();
}

void ParticleEffect::stop() {
    playing_ = false;
}

float ParticleEffect::playbackTime() const {
    if (!playing_) {
        return 0;
    }
    const double t = elapsed();
    if (loop && duration > 0) {
        // With a duration of 5, 12 elapsed seconds give 2.
        return static_cast<float>(std::fmod(t, static_cast<double>(duration)));
    }
    // A loop whose duration is 0 also ends up here and yields 0, which keeps fmod from dividing by
    // zero.
    return static_cast<float>(std::min(t, static_cast<double>(duration)));
}

void ParticleEffect::onEnable() {
    if (playOnAwake) {
        play();
    }
}

void ParticleEffect::onDisable() {
    stop();
}

void ParticleEffect::update() {
    if (!playing_ || loop) {
        return;
    }
    // Float frame times summed in double can land a hair short of the end.
    const double slack = engine().time().scaledDelta() * 1e-4;
    // A scaled delta of 0.02 gives a slack of 0.000002, so 4.999999 of 5 seconds counts as
    // finished instead of costing another frame.
    if (elapsed() >= static_cast<double>(duration) - slack) {
        playing_ = false;
    }
}

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
    t.field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("loop", &ParticleEffect::loop)
        .field("duration", &ParticleEffect::duration)
        .field("emission", &ParticleEffect::emission)
        .field("color", &ParticleEffect::color)
        .op("Play", &ParticleEffect::play)
        .op("Stop", &ParticleEffect::stop)
        .op("SetEmission", &ParticleEffect::setEmission);
}

} // namespace errands
