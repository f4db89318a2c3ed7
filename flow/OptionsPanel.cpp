/*
 * Keeps three views of the player's settings in step: the preference store, the device or audio
 * system, and the widgets. A volume button goes through changeVolume, which writes the store
 * first; apply and show then both read it back through storedVolume, so sound and label agree.
 * Full screen runs the other way as well, since update copies the device's state into the store
 * and the toggle.
 */
#include "flow/OptionsPanel.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Device.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

#include <algorithm>
#include <string>

namespace errands {

std::int32_t OptionsPanel::storedVolume(const char* key) const {
    PrefsStore& prefs = engine().prefs();
    if (!prefs.hasKey(key)) {
        return kDefaultVolume;
    }
    // A key that was never set has already returned the default, so whatever is read here, 0
    // included, was really stored.
    const std::int32_t value = prefs.getInt(key);
    if (value < 0 || value > 100) {
        Log::warning(std::string("options: the stored ") + key + " " + std::to_string(value) +
                     " is not a volume from 0 to 100; using " + std::to_string(std::clamp(value, 0, 100)));
        return std::clamp(value, 0, 100);
    }
    return value;
}

void OptionsPanel::start() {
    engine().device().setFullScreen(engine().prefs().getInt(kFullScreenKey) == 1);
    apply();
    show();
}

void OptionsPanel::update() {
    // The window's full-screen key changes the device directly: keep what the player chose.
    const bool full = engine().device().fullScreen();
    // Comparing first means the store is written only when it differs from the device, not in
    // every frame.
    if ((engine().prefs().getInt(kFullScreenKey) == 1) != full) {
        engine().prefs().setInt(kFullScreenKey, full ? 1 : 0);
    }
    if (fullScreenToggle && fullScreenToggle->isOn != full) {
        fullScreenToggle->setIsOn(full);
    }
}

void OptionsPanel::changeVolume(const char* key, std::int32_t by) {
    // Back onto the steps from wherever the store had it.
    const std::int32_t snapped = (storedVolume(key) + kStep / 2) / kStep * kStep;
    // With 84 stored, the line above gives (84 + 5) / 10 * 10 = 80 and a step up stores 90; 85
    // gives 90 and stores 100. From 100 a step up stays at 100.
    const std::int32_t next = std::clamp(snapped + by, 0, 100);
    engine().prefs().setInt(key, next);
    apply();
    show();
}

void OptionsPanel::MusicUp() {
    changeVolume(kMusicKey, kStep);
}
void OptionsPanel::MusicDown() {
    changeVolume(kMusicKey, -kStep);
}
void OptionsPanel::EffectsUp() {
    changeVolume(kEffectsKey, kStep);
}
void OptionsPanel::EffectsDown() {
    changeVolume(kEffectsKey, -kStep);
}

void OptionsPanel::FullScreenChanged() {
    if (!fullScreenToggle) {
        return;
    }
    // Both are set here because update() copies the device's state over the store: a change to the
    // store alone would be undone.
    engine().device().setFullScreen(fullScreenToggle->isOn);
    engine().prefs().setInt(kFullScreenKey, fullScreenToggle->isOn ? 1 : 0);
}

// Percent becomes a fraction, so 80 is applied as 0.8. A stored 130 plays as 1.0 but stays in the
// store until changeVolume() overwrites it.
void OptionsPanel::apply() {
    AudioSystem& audio = engine().ensureSystem<AudioSystem>();
    audio.setGroupVolume(AudioSource::kMusicGroup, static_cast<float>(storedVolume(kMusicKey)) / 100.0f);
    audio.setGroupVolume(AudioSource::kEffectsGroup, static_cast<float>(storedVolume(kEffectsKey)) / 100.0f);
}

void OptionsPanel::show() {
    if (musicText) {
        musicText->text = "Music volume: " + std::to_string(storedVolume(kMusicKey)) + "%";
    }
    if (effectsText) {
        effectsText->text = "Effects volume: " + std::to_string(storedVolume(kEffectsKey)) + "%";
    }
    if (fullScreenToggle) {
        fullScreenToggle->isOn = engine().device().fullScreen();
    }
}

void OptionsPanel::describe(TypeBuilder<OptionsPanel>& t) {
    t.field("musicText", &OptionsPanel::musicText)
        .field("effectsText", &OptionsPanel::effectsText)
        .field("fullScreenToggle", &OptionsPanel::fullScreenToggle)
        .op("MusicUp", &OptionsPanel::MusicUp)
        .op("MusicDown", &OptionsPanel::MusicDown)
        .op("EffectsUp", &OptionsPanel::EffectsUp)
        .op("EffectsDown", &OptionsPanel::EffectsDown)
        .op("FullScreenChanged", &OptionsPanel::FullScreenChanged);
}

} // namespace errands
