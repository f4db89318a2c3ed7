/*
 * Turns the state of attached sources and detached clips into mixer voices and runs the SDL output
 * that pulls from the mixer. Starting, stopping and group volume changes end in publish(), which
 * builds the full voice list afresh on the calling thread, while SDL's callback renders from the
 * mixer on its own thread. Each frame, clips that have run out are dropped before the list goes
 * out. Their end is judged by the engine's unscaled clock, not by what was rendered.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace errands {

namespace {
// SDL's audio thread: only the mixer is touched here.
void fillOutput(void* user, Uint8* stream, int length) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // SDL gives the length in bytes. A stereo frame of 16-bit samples takes 4, so a 4096-byte
    // buffer asks for 1024 frames.
    const auto frameBytes = static_cast<int>(sizeof(std::int16_t)) * mixer->channels();
    mixer->render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length / frameBytes));
}
} // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
    // The audio thread reads the mixer: stop it before the mixer goes.
    closeDevice();
}

void AudioSystem::attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::detach(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
    publish();
}

void AudioSystem::beforeUpdate() {
    const Time& time = engine_.time();
    const double now = time.unscaledTime();
    // Float frame times summed in double can land a hair short of a clip's end.
    const double slack = static_cast<double>(time.unscaledDeltaTime()) * 1e-4;
    // At 60 frames a second the slack is about 1.7 microseconds, enough for rounding and far too
    // short to hear.
    for (auto* s : sources_) {
        if (!s->playing_) {
            continue;
        }
        if (!s->clip) {
            s->playing_ = false;
        } else if (!s->loop && now - s->startedAt_ >= s->clip->duration() - slack) {
            s->playing_ = false;
        }
    }
    // Reading the duration needs a clip, which playDetached() ensures by refusing an empty one.
    std::erase_if(detached_, [&](const Detached& d) { return now - d.startedAt >= d.voice.clip->duration() - slack; });
    publish();
}

void AudioSystem::playDetached(const Asset<AudioClip>& clip, float volume, const std::string& group, float pitch) {
    if (!clip) {
        Log::warning("audio: no clip to play");
        return;
    }
    Detached d;
    d.voice.id = nextDetachedId_++;
    d.voice.clip = clip;
    d.voice.pitch = std::clamp(pitch, 0.25f, 4.0f);
    d.group = group;
    // Kept apart from the voice's own volume, so publish() can apply the group's current volume
    // each time without compounding it.
    d.volume = std::clamp(volume, 0.0f, 1.0f);
    d.startedAt = engine_.time().unscaledTime();
    detached_.push_back(std::move(d));
    publish();
}

std::vector<std::string> AudioSystem::detachedClips() const {
    std::vector<std::string> out;
    for (const auto& d : detached_) {
        out.push_back(d.voice.clip.name());
    }
    return out;
}

std::vector<AudioSource*> AudioSystem::playingSources() const {
    std::vector<AudioSource*> out;
    for (auto* s : sources_) {
        if (s->playing_) {
            out.push_back(s);
        }
    }
    return out;
}

void AudioSystem::setGroupVolume(const std::string& group, float volume) {
    groupVolumes_[group] = std::clamp(volume, 0.0f, 1.0f);
    publish();
}

float AudioSystem::groupVolume(const std::string& group) const {
    const auto it = groupVolumes_.find(group);
    return it == groupVolumes_.end() ? 1.0f : it->second;
}

// Sends the complete list, so a voice left out is one that should fall silent. Resending does not
// restart running voices, as the mixer matches them by id, generation and clip; the start offset
// counts only for voices new to it.
void AudioSystem::publish() {
    std::vector<AudioMixer::Voice> voices;
    for (auto* s : sources_) {
        if (!s->playing_ || !s->clip) {
            continue;
        }
        AudioMixer::Voice v;
        v.id = s->voiceId_;
        v.generation = s->generation_;
        v.clip = s->clip;
        v.volume = std::clamp(s->volume, 0.0f, 1.0f) * groupVolume(s->group);
        v.pitch = std::clamp(s->pitch, 0.25f, 4.0f);
        v.loop = s->loop;
        v.startSeconds = s->elapsed();
        voices.push_back(std::move(v));
    }
    const double now = engine_.time().unscaledTime();
    for (const auto& d : detached_) {
        AudioMixer::Voice v = d.voice;
        v.volume = d.volume * groupVolume(d.group);
        v.startSeconds = now - d.startedAt;
        voices.push_back(std::move(v));
    }
    mixer_.submit(std::move(voices));
}

bool AudioSystem::openDevice(const std::string& driver) {
    if (device_ != 0) {
        return true;
    }
    auto tryOpen = [this](const char* forcedDriver) {
        if (forcedDriver) {
            // The override priority lets the requested driver win over the SDL_AUDIODRIVER
            // environment variable; the reset after initialisation keeps it from sticking to later
            // attempts.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forcedDriver, SDL_HINT_OVERRIDE);
        }
        const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (forcedDriver) {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
        if (!initialised) {
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &fillOutput;
        want.userdata = &mixer_;
        SDL_AudioSpec have{};
        // Only the rate may differ from the request, so the callback can count on 16-bit stereo
        // while SDL converts for the device.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Devices open paused, so the format is set before the audio thread first reads it.
        mixer_.setFormat(have.freq, have.channels);
        device_ = id;
        subsystemOpen_ = true;
        outputName_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
        publish();
        // Unpausing comes last: the callback may run from here on and needs the format and voices
        // in place.
        SDL_PauseAudioDevice(id, 0);
        return true;
    };

    // A driver asked for by name gets no fallback; only the default choice goes on to try the
    // dummy.
    if (!driver.empty()) {
        if (tryOpen(driver.c_str())) {
            return true;
        }
        Log::warning("audio: cannot open the " + inQuotes(driver) + " output (" + SDL_GetError() + "); staying silent");
        return false;
    }
    if (tryOpen(nullptr)) {
        Log::info("audio: playing through " + outputName_);
        return true;
    }
    // No sound card: SDL's first choice fails; the dummy driver keeps real-time pacing without a device.
    Log::info(std::string("audio: no sound device (") + SDL_GetError() + "); using the silent dummy output");
    if (tryOpen("dummy")) {
        return true;
    }
    Log::warning(std::string("audio: no output at all (") + SDL_GetError() + "); staying silent");
    return false;
}

// The device closes before its subsystem. Both guards let this run repeatedly, or with nothing
// open, as can happen from the destructor.
void AudioSystem::closeDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemOpen_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemOpen_ = false;
    }
    outputName_ = "null";
}

} // namespace errands
