/*
 * Checks and holds decoded sound samples, and fills them from WAV files through SDL. loadWav
 * accepts just the one sample format and the channel counts that the constructor and the mixer can
 * handle, and reports other files as an error text instead of throwing. The constructor does
 * throw, since bad arguments there come from code and not from a file.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace errands {

// WAV samples are little-endian and copied as they are.
static_assert(std::endian::native == std::endian::little);

AudioClip::AudioClip(std::vector<std::int16_t> samples, int sampleRate, int channels)
    : samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {
    // Checked before anything divides by the channel count.
    if (channels_ != 1 && channels_ != 2) {
        throw std::invalid_argument("an audio clip has one or two channels");
    }
    if (sampleRate_ <= 0) {
        throw std::invalid_argument("an audio clip needs a positive sample rate");
    }
    // A trailing half frame cannot be played.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    // Computed after the trim, so it covers whole frames: five stereo samples become four, which
    // is 2 frames.
    duration_ = static_cast<double>(frameCount()) / sampleRate_;
}

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::filesystem::path& file, std::string& error) {
    // SDL reads the file format without the audio subsystem being initialised.
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // On failure SDL hands over no buffer, so there is nothing to free before returning.
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
        error = file.string() + ": not a readable WAV file (" + SDL_GetError() + ")";
        return nullptr;
    }
    // Stays null in the two unsupported cases, which run on to SDL_FreeWAV instead of returning
    // early.
    std::shared_ptr<const AudioClip> clip;
    if (spec.format != AUDIO_S16LSB) {
        error = file.string() + ": only 16-bit PCM WAV files are supported";
    } else if (spec.channels != 1 && spec.channels != 2) {
        error = file.string() + ": only mono or stereo WAV files are supported (this one has " +
                std::to_string(spec.channels) + " channels)";
    } else {
        // length counts bytes; a leftover odd byte is dropped by the division.
        std::vector<std::int16_t> samples(length / sizeof(std::int16_t));
        std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
        clip = std::make_shared<const AudioClip>(std::move(samples), spec.freq, spec.channels);
    }
    // The clip owns its own copy of the samples, so SDL's buffer can go.
    SDL_FreeWAV(data);
    return clip;
}

} // namespace errands
