#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The single music player of the application: the first one created survives every scene change, later copies
// remove themselves. Each request restarts playback with the requested clip.
class SoundManager : public Component {
public:
    static inline Ref<SoundManager> instance;

    Asset<AudioClip> MainMenuSound;
    Asset<AudioClip> GamePlaySound;
    Ref<AudioSource> audioSource; // on the same object, taken when created

    void PlayMainMenuSound();
    void PlayGamePlaySound();

    static void describe(TypeBuilder<SoundManager>& t);

protected:
    void awake() override;

private:
    void playFromStart(const Asset<AudioClip>& clip);
};

} // namespace errands
