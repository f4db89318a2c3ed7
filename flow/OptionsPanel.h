#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>

namespace errands {

// The player's settings: music and effects volume (0 to 100 %, in steps of 10) and full screen. They are kept in
// the preference store, applied when the scene starts and whenever they change; a switch of full screen made
// with the window's own key (F11) is kept as well. The labels and the toggle show what is set.
class OptionsPanel : public Component {
public:
    static constexpr const char* kMusicKey = "MusicVolume";
    static constexpr const char* kEffectsKey = "EffectsVolume";
    static constexpr const char* kFullScreenKey = "FullScreen";
    static constexpr std::int32_t kDefaultVolume = 80;
    static constexpr std::int32_t kStep = 10;

    Ref<TextLabel> musicText;
    Ref<TextLabel> effectsText;
    Ref<Toggle> fullScreenToggle;

    void MusicUp();
    void MusicDown();
    void EffectsUp();
    void EffectsDown();
    // Takes the toggle's value.
    void FullScreenChanged();

    // The stored volume in percent: the default when never set, clamped when the store holds nonsense.
    std::int32_t storedVolume(const char* key) const;

    static void describe(TypeBuilder<OptionsPanel>& t);

protected:
    void start() override;
    void update() override;

private:
    void changeVolume(const char* key, std::int32_t by);
    void apply();
    void show();
};

} // namespace errands
