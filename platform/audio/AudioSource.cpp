/*
 * Tracks whether a source is playing and when it began on the unscaled clock; the samples are
 * mixed elsewhere. Starting and stopping set this state first and then publish, because the audio
 * system rebuilds its voice list from it. The position is worked out from the start time on
 * request.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {
std::uint64_t g_nextVoiceId = 0;
}

double AudioSource::elapsed() const {
    return engine().time().unscaledTime() - startedAt_;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Log::warning(Component::identify() + ": cannot play, the source is not active");
        return;
    }
    if (!clip) {
        Log::warning(Component::identify() + ": no clip to play");
        return;
    }
    playing_ = true;
    ++generation_;
    startedAt_ = engine().time().unscaledTime();
    engine().ensureSystem<AudioSystem>().publish();
}

void AudioSource::stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    if (auto* system = engine().system<AudioSystem>()) {
        system->publish();
    }
}

void AudioSource::setClip(Asset<AudioClip> newClip) {
    // Stopping comes first, so the voice with the old clip is withdrawn before the clip changes;
    // the caller has to play again.
    stop();
    clip = std::move(newClip);
}

float AudioSource::playbackTime() const {
    if (!playing_ || !clip) {
        return 0;
    }
    const double length = clip->duration();
    const double t = elapsed();
    // The length test keeps fmod from a zero divisor, which would give NaN. Five seconds into a 2
    // s loop this returns 1.
    if (loop && length > 0) {
        return static_cast<float>(std::fmod(t, length));
    }
    return static_cast<float>(std::min(t, length));
}

void AudioSource::onEnable() {
    if (voiceId_ == 0) {
        voiceId_ = ++g_nextVoiceId;
    }
    engine().ensureSystem<AudioSystem>().attach(*this);
    // publish() finds sources through the attached list, so playing before attach() would leave
    // this one out.
    if (playOnAwake && clip) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
    if (auto* system = engine().system<AudioSystem>()) {
        system->detach(*this);
    }
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("group", &AudioSource::group)
        .field("pitch", &AudioSource::pitch)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

} // namespace errands
