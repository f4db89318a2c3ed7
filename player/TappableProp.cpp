#include "player/TappableProp.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace errands {

void TappableProp::start() {
    // Every prop starts closed, whatever the scene says.
    open = false;
}

void TappableProp::onPointerOver() {
    const SceneObject* player = Player.get();
    if (!player || player->isDestroyed()) {
        return;
    }
    if (!(Vec3::distance(player->position(), object().position()) < kReach)) {
        return;
    }
    if (!engine().ensureSystem<Input>().pointerPressed()) {
        return;
    }
    if (open) {
        startTask("closing", closing());
    } else {
        startTask("opening", opening());
    }
}

Task TappableProp::opening() {
    Log::info("you are opening the door");
    propAnimator()->play(openState_);
    open = true;
    co_return;
}

Task TappableProp::closing() {
    Log::info("you are closing the door");
    propAnimator()->play(closeState_);
    open = false;
    co_return;
}

} // namespace errands
