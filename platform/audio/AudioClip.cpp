/*
 * Turns WAV and Ogg Vorbis files into clips of interleaved 16-bit samples held whole in memory.
 * The load function picks a reader by extension; each reader decodes into a buffer owned by its
 * library, copies the samples into a vector, releases the buffer and hands the vector to the
 * constructor. The constructor enforces the rules on channels and rate by throwing, while the
 * readers report an unsuitable file through the error string and a null result.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

// stb_vorbis is compiled here, from memory only.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace errands {

// WAV samples are little-endian and copied as they are.
static_assert(std::endian::native == std::endian::little);

AudioClip::AudioClip(std::vector<std::int16_t> samples, int sampleRate, int channels)
    : samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {
    // Checked before anything divides by the channel count, as both the trimming below and
    // frameCount() do.
    if (channels_ != 1 && channels_ != 2) {
        throw std::invalid_argument("an audio clip has one or two channels");
    }
    if (sampleRate_ <= 0) {
        throw std::invalid_argument("an audio clip needs a positive sample rate");
    }
    // A trailing half frame cannot be played.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    // Needs the trimmed samples: 44101 stereo values are cut to 44100, which makes 22050 frames,
    // or 1 second at 22050 Hz.
    duration_ = static_cast<double>(frameCount()) / sampleRate_;
}

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::filesystem::path& file, std::string& error) {
    // SDL reads the file format without the audio subsystem being initialised.
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
        error = file.string() + ": not a readable WAV file (" + SDL_GetError() + ")";
        return nullptr;
    }
    // Stays null unless the last branch fills it, so the rejected formats and the accepted one
    // share the single SDL_FreeWAV below.
    std::shared_ptr<const AudioClip> clip;
    if (spec.format != AUDIO_S16LSB) {
        error = file.string() + ": only 16-bit PCM WAV files are supported";
    } else if (spec.channels != 1 && spec.channels != 2) {
        error = file.string() + ": only mono or stereo WAV files are supported (this one has " +
                std::to_string(spec.channels) + " channels)";
    } else {
        // SDL gives the length in bytes, so 4000 bytes become 2000 samples; an odd last byte is
        // dropped.
        std::vector<std::int16_t> samples(length / sizeof(std::int16_t));
        std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
        clip = std::make_shared<const AudioClip>(std::move(samples), spec.freq, spec.channels);
    }
    SDL_FreeWAV(data);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::loadOgg(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Music runs for minutes at most; a file this large is not one of ours.
    if (bytes.size() > (64u << 20)) {
        error = file.string() + ": too large for a clip";
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    // The size limit above keeps the byte count within int. The result counts frames per channel,
    // and is negative when decoding fails.
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded) {
        std::free(decoded);
        error = file.string() + ": not an Ogg Vorbis file";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        std::free(decoded);
        error = file.string() + ": " + std::to_string(channels) + " channels (mono or stereo are played)";
        return nullptr;
    }
    // A stereo result of 1000 frames holds 2000 values. Widening frames first makes the
    // multiplication run in size_t rather than int.
    std::vector<std::int16_t> samples(decoded, decoded + static_cast<std::size_t>(frames) * channels);
    std::free(decoded);
    return std::make_shared<const AudioClip>(std::move(samples), rate, channels);
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::filesystem::path& file, std::string& error) {
    // The match is exact and case-sensitive; every other extension goes to the WAV reader.
    return file.extension() == ".ogg" ? loadOgg(file, error) : loadWav(file, error);
}

} // namespace errands
