#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace errands {

// Sums the voices that are playing into an interleaved 16-bit output. The game thread hands over the
// whole voice list (submit); the audio thread renders from it. Only clip data crosses threads, never
// scene objects, and nothing is allocated or freed while rendering.
class AudioMixer {
public:
    struct Voice {
        std::uint64_t id = 0;         // the source it plays for
        std::uint64_t generation = 0; // changes on every play(), so a replay starts over
        Asset<AudioClip> clip;
        float volume = 1;
        float pitch = 1; // playback rate: 2 plays an octave up, in half the time
        bool loop = false;
        double startSeconds = 0; // where a voice new to the mixer begins
    };

    AudioMixer(int sampleRate = 22050, int channels = 1);

    // The output format; channels is 1 or 2. Clips of other rates are resampled linearly.
    void setFormat(int sampleRate, int channels);
    int sampleRate() const;
    int channels() const;

    // Replaces the voice list. A voice already sounding (same id, generation and clip) keeps its place.
    void submit(std::vector<Voice> voices);
    // Writes `frames` frames: each voice times its volume, summed, clamped to the 16-bit range.
    void render(std::int16_t* out, std::size_t frames);

    std::size_t voiceCount() const;
    // Frames rendered since the mixer was made (to see that an output is pulling).
    std::uint64_t framesRendered() const { return framesRendered_.load(); }

private:
    struct Playing {
        Voice voice;
        double cursor = 0; // in clip frames
        bool done = false;
    };

    mutable std::mutex mutex_;
    int sampleRate_;
    int channels_;
    std::vector<Playing> playing_;
    std::atomic<std::uint64_t> framesRendered_{0};
};

} // namespace errands
