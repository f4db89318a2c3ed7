#pragma once

#include <map>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace errands {

class AudioSource;

// Keeps track of the playing sources and feeds them to the output. Until openDevice() is called the
// output is null: playback state advances exactly the same, nothing is heard (tests, CI, servers).
// Created on first use by the first live AudioSource.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    int order() const override { return 800; }
    // Ends one-shot clips that have run out and hands the playing sources to the mixer.
    void beforeUpdate() override;

    // Opens a real output through SDL (the app calls this; the engine never does on its own). With no
    // sound card SDL's default driver fails and the silent "dummy" driver is used instead. `driver`
    // asks for one SDL driver by name. Returns false (logged) when nothing opens; the null output stays.
    bool openDevice(const std::string& driver = {});
    void closeDevice();
    bool deviceOpen() const { return device_ != 0; }
    // "null" without a device, else the SDL driver in use.
    const std::string& outputName() const { return outputName_; }

    // Live sources that are playing, in the order they became live.
    std::vector<AudioSource*> playingSources() const;
    AudioMixer& mixer() { return mixer_; }
    // Scales every source of a group (AudioSource::group); 1 unless set, clamped to 0..1.
    void setGroupVolume(const std::string& group, float volume);
    float groupVolume(const std::string& group) const;
    // Plays a clip once as a voice no scene object owns: it sounds to its end even when the scene that asked for it
    // unloads (a click on a button that loads another screen). Its group's volume still applies.
    void playDetached(const Asset<AudioClip>& clip, float volume, const std::string& group, float pitch = 1);
    // The clips of the detached voices still sounding, oldest first.
    std::vector<std::string> detachedClips() const;
    // Sends the playing sources to the mixer now; done on every play or stop and once per frame.
    void publish();

private:
    friend class AudioSource;
    void attach(AudioSource& source);
    void detach(AudioSource& source);

    Engine& engine_;
    AudioMixer mixer_;
    std::vector<AudioSource*> sources_;
    struct Detached {
        AudioMixer::Voice voice;
        std::string group;
        float volume = 1;
        double startedAt = 0; // unscaled engine time
    };
    std::vector<Detached> detached_;
    // Apart from the sources' ids, which count up from 1.
    std::uint64_t nextDetachedId_ = std::uint64_t{1} << 62;
    std::map<std::string, float> groupVolumes_;
    std::uint32_t device_ = 0;
    bool subsystemOpen_ = false;
    std::string outputName_ = "null";
};

} // namespace errands
