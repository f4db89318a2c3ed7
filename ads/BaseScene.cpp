#include "ads/BaseScene.h"

#include "platform/core/Device.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace errands {

void BaseScene::update() {
    // On the desktop Escape belongs to the game's own panels (BackKey).
    if (engine().device().isTouchBuild() && engine().ensureSystem<Input>().keyHeld(Key::Escape)) {
        engine().device().quit();
    }
}

} // namespace errands
