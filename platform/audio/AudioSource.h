#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <string>

namespace errands {

// Plays one clip at a time through the AudioSystem. Playback runs on unscaled frame time: the pause's
// time scale does not slow sounds or music. Only a live source plays; disabling it or deactivating its
// object stops it.
class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    bool loop = false;
    float volume = 1; // 0..1
    // Which of the player's volume settings applies: "effects" or "music" (AudioSystem::setGroupVolume).
    std::string group = kEffectsGroup;
    static constexpr const char* kEffectsGroup = "effects";
    static constexpr const char* kMusicGroup = "music";
    // Playback rate, 0.25..4 (an engine note rising with speed); the source's own clock runs at 1, so a one-shot
    // played faster counts as playing for its full length.
    float pitch = 1;
    // Starts the clip whenever the source becomes live.
    bool playOnAwake = true;

    // Plays the clip from its beginning, also when it is already playing. Ignored (with a warning)
    // without a clip or on a source that is not live.
    void play();
    void stop();
    // Until stop(), the end of a one-shot clip, or the source stops being live.
    bool isPlaying() const { return playing_; }
    // Changes the clip; a playing source stops.
    void setClip(Asset<AudioClip> newClip);
    // Seconds into the clip (within the clip for a loop); 0 when not playing.
    float playbackTime() const;

    static void describe(TypeBuilder<AudioSource>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    double elapsed() const;

    std::uint64_t voiceId_ = 0;
    std::uint64_t generation_ = 0;
    double startedAt_ = 0; // unscaled engine time of the last play()
    bool playing_ = false;
};

} // namespace errands
