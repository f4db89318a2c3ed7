/*
 * Plays the menu and gameplay music through the one AudioSource on its own object, so starting
 * either clip takes the place of the other. The source is looked up in awake, which must have run
 * before a play method is called.
 */
#include "flow/SoundManager.h"

#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace errands {

void SoundManager::awake() {
    claimPersistent(instance, *this);
    audioSource = Ref<AudioSource>(object().getComponent<AudioSource>());
}

void SoundManager::PlayMainMenuSound() {
    playFromStart(MainMenuSound);
}

void SoundManager::PlayGamePlaySound() {
    playFromStart(GamePlaySound);
}

void SoundManager::playFromStart(const Asset<AudioClip>& clip) {
    audioSource->setClip(clip);
    audioSource->play();
}

void SoundManager::describe(TypeBuilder<SoundManager>& t) {
    t.field("MainMenuSound", &SoundManager::MainMenuSound)
        .field("GamePlaySound", &SoundManager::GamePlaySound)
        .op("PlayMainMenuSound", &SoundManager::PlayMainMenuSound)
        .op("PlayGamePlaySound", &SoundManager::PlayGamePlaySound);
}

} // namespace errands
