#include "flow/SceneSwitch.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace errands {

void SceneSwitch::update() {
    const Input& input = engine().ensureSystem<Input>();
    if (input.keyPressed(Key::Alpha1)) {
        // Not through the loading sequence: a debug jump.
        engine().loadScene("Structure_01");
    }
    if (input.keyPressed(Key::Escape)) {
        engine().device().quit();
    }
}

} // namespace errands
