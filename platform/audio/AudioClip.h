#pragma once

#include "platform/core/AssetLibrary.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace errands {

// A sound in memory: signed 16-bit samples, interleaved when stereo. Immutable once made.
class AudioClip {
public:
    // `samples` holds frames * channels values; channels is 1 or 2.
    AudioClip(std::vector<std::int16_t> samples, int sampleRate, int channels);

    const std::vector<std::int16_t>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Sample frames (one value per channel each).
    std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Length in seconds.
    double duration() const { return duration_; }

    // Reads a PCM 16-bit mono or stereo WAV file; nullptr with `error` set for anything else.
    static std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& file, std::string& error);
    // Reads an Ogg Vorbis file (mono or stereo), decoded whole; nullptr with `error` set for anything else.
    static std::shared_ptr<const AudioClip> loadOgg(const std::filesystem::path& file, std::string& error);
    // Either, by the file's extension.
    static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error);

private:
    std::vector<std::int16_t> samples_;
    int sampleRate_;
    int channels_;
    double duration_;
};

// Clips live in <asset root>/audio/<name>.wav, or .ogg (the music: a tenth of the size).
template <> struct AssetLoader<AudioClip> {
    static constexpr const char* kind = "audio clip";
    static constexpr const char* folder = "audio";
    static constexpr const char* extension = ".wav";
    static constexpr const char* otherExtension = ".ogg";
    static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error) {
        return AudioClip::load(file, error);
    }
};

} // namespace errands
