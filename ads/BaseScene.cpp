#include "ads/BaseScene.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace errands {

void BaseScene::update() {
    if (engine().ensureSystem<Input>().keyHeld(Key::Escape)) {
        engine().device().quit();
    }
}

} // namespace errands
