/*
 * Polls for Escape on each update and passes a press to exactly one event, the top panel's or the
 * scene's own, never both.
 */
#include "flow/BackKey.h"

#include "platform/core/Device.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/ModalPanel.h"

namespace errands {

void BackKey::update() {
    if (!engine().ensureSystem<Input>().keyPressed(Key::Escape) || engine().screenCovered()) {
        // A press under a cover is dropped, not kept for later.
        return;
    }
    if (ModalPanel* panel = ModalPanel::top(engine())) {
        panel->OnBack.invoke();
    } else {
        OnBack.invoke();
    }
}

void BackKey::Quit() {
    engine().device().quit();
}

void BackKey::describe(TypeBuilder<BackKey>& t) {
    t.field("OnBack", &BackKey::OnBack).op("Quit", &BackKey::Quit);
}

} // namespace errands
