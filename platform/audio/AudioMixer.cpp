/*
 * Mixes a list of voices into interleaved 16-bit output, resampling each clip to the output rate.
 * submit replaces the whole list and render consumes it; one mutex guards the list and the format,
 * so they may be called from different threads. Playback positions live here and carry over from
 * list to list, so the caller can send the full set again without restarting sounds.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace errands {

AudioMixer::AudioMixer(int sampleRate, int channels) {
    setFormat(sampleRate, channels);
}

void AudioMixer::setFormat(int sampleRate, int channels) {
    // render keeps its sums in an array of two, so more channels must not get in.
    if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
        throw std::invalid_argument("audio output needs a positive rate and one or two channels");
    }
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate;
    channels_ = channels;
}

int AudioMixer::sampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

int AudioMixer::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return playing_.size();
}

// A voice left out of the new list stops. One that matches on id, generation and clip keeps its
// position but takes its new volume, pitch and loop setting; a changed generation starts from
// startSeconds again.
void AudioMixer::submit(std::vector<Voice> voices) {
    std::vector<Playing> next;
    next.reserve(voices.size());
    for (auto& v : voices) {
        // render reads a clip's first frame unchecked and the wrap below divides by the length, so
        // empty clips are left out.
        if (!v.clip || v.clip->frameCount() == 0) {
            continue;
        }
        Playing p;
        const double frames = static_cast<double>(v.clip->frameCount());
        // The cursor counts frames of the clip, not of the output: 0.5 s at 44100 Hz is 22050. A
        // negative start becomes 0.
        p.cursor = std::max(0.0, v.startSeconds * v.clip->sampleRate());
        if (v.loop) {
            p.cursor = std::fmod(p.cursor, frames);
        } else if (p.cursor >= frames) {
            // Kept in the list as finished, so submitting the same voice again finds it done and
            // does not replay it.
            p.done = true;
        }
        p.voice = std::move(v);
        next.push_back(std::move(p));
    }
    {
        // The new list is prepared outside the lock, so render waits only for the matching and the
        // swap.
        std::lock_guard lock(mutex_);
        for (auto& n : next) {
            for (const auto& old : playing_) {
                if (old.voice.id == n.voice.id && old.voice.generation == n.voice.generation &&
                    old.voice.clip == n.voice.clip) {
                    n.cursor = old.cursor;
                    n.done = old.done;
                    break;
                }
            }
        }
        playing_.swap(next);
    }
    // The old list (and any clip only it held) is released here, on the game thread.
}

// Holds the lock for the whole block. out must have room for frames times the current channel
// count.
void AudioMixer::render(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    const auto outChannels = static_cast<std::size_t>(channels_);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum[2] = {0, 0};
        for (auto& p : playing_) {
            if (p.done) {
                continue;
            }
            const AudioClip& clip = *p.voice.clip.get();
            const std::int16_t* s = clip.samples().data();
            const std::size_t count = clip.frameCount();
            const auto clipChannels = static_cast<std::size_t>(clip.channels());
            // Splits the cursor for linear interpolation: 10.25 blends frames 10 and 11 with
            // weight 0.25 on the second.
            const auto i = static_cast<std::size_t>(p.cursor);
            const auto frac = static_cast<float>(p.cursor - static_cast<double>(i));
            std::size_t j = i + 1;
            // Past the last frame a loop blends into its first frame, while a single play repeats
            // the last one.
            if (j >= count) {
                j = p.voice.loop ? 0 : i;
            }
            for (std::size_t c = 0; c < outChannels; ++c) {
                float a;
                float b;
                // Mono goes equally to each output channel, stereo to stereo keeps its sides, and
                // stereo to mono takes the average.
                if (clipChannels == 1) {
                    a = s[i];
                    b = s[j];
                } else if (outChannels == 2) {
                    a = s[i * 2 + c];
                    b = s[j * 2 + c];
                } else {
                    a = 0.5f * (static_cast<float>(s[i * 2]) + static_cast<float>(s[i * 2 + 1]));
                    b = 0.5f * (static_cast<float>(s[j * 2]) + static_cast<float>(s[j * 2 + 1]));
                }
                sum[c] += (a + (b - a) * frac) * p.voice.volume;
            }
            // A 22050 Hz clip at pitch 1 on a 44100 Hz output moves half a frame per output frame;
            // pitch 2 makes it a full frame.
            p.cursor += static_cast<double>(clip.sampleRate()) * p.voice.pitch / sampleRate_;
            if (p.cursor >= static_cast<double>(count)) {
                if (p.voice.loop) {
                    // The remainder keeps the fractional position, so the loop point stays smooth,
                    // and copes with a step longer than the clip.
                    p.cursor = std::fmod(p.cursor, static_cast<double>(count));
                } else {
                    p.done = true;
                }
            }
        }
        for (std::size_t c = 0; c < outChannels; ++c) {
            // Voices are summed in float and limited only here, so a sum of 40000 becomes 32767
            // instead of wrapping to a negative value.
            out[f * outChannels + c] = static_cast<std::int16_t>(std::clamp(std::lround(sum[c]), -32768L, 32767L));
        }
    }
    framesRendered_ += frames;
}

} // namespace errands
