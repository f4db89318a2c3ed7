#include "ads/BaseScene.h"

#include "platform/Engine.h"
#include "platform/Input.h"

namespace errands {

void BaseScene::update() {
    if (engine().ensureSystem<Input>().keyHeld(Key::Escape)) {
        engine().device().quit();
    }
}

} // namespace errands
