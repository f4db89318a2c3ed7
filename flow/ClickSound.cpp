/*
 * Listens to the UI-wide click event from start on; for each click it looks up the button, checks
 * the quiet list and then reads the AudioSource's current settings.
 */
#include "flow/ClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiClicks.h"
#include "platform/ui/UiElements.h"

namespace errands {

void ClickSound::start() {
    engine().ensureSystem<UiClicks>().buttonClicked.addListener(this, &ClickSound::clicked);
}

void ClickSound::clicked() {
    const Button* button = engine().ensureSystem<UiClicks>().lastClicked();
    // Disabling the component does not remove the listener, so the state is checked on each click.
    if (!isActiveAndEnabled() || !button) {
        return;
    }
    // Starts at the button itself, so an entry can silence one button or everything under a panel.
    for (const SceneObject* o = &button->object(); o; o = o->parent()) {
        for (const auto& quiet : quietUnder) {
            if (quiet.get() == o) {
                return;
            }
        }
    }
    if (const auto* sound = object().getComponent<AudioSource>(); sound && sound->isActiveAndEnabled()) {
        // Detached, so a click that loads another screen is heard to its end.
        engine().ensureSystem<AudioSystem>().playDetached(sound->clip, sound->volume, sound->group, sound->pitch);
    }
}

void ClickSound::describe(TypeBuilder<ClickSound>& t) {
    t.field("quietUnder", &ClickSound::quietUnder);
}

} // namespace errands
