/*
 * Runs one endless task, while enabled, that passes the light along the child steps and their two
 * sprites. The colour is carried by the sprites themselves: the lit one's colour is copied to the
 * next with a new alpha.
 */
#include "player/Trails.h"

#include "platform/core/SceneObject.h"

#include <string>

namespace errands {

namespace {
Color withAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}
} // namespace

void Trails::onEnable() {
    startTask("Light", Light());
}

void Trails::onDisable() {
    stopTasks("Light");
}

SpriteRenderer& Trails::sprite(int step, int which) const {
    const SceneObject* stepObject = object().child(step);
    const SceneObject* spriteObject = stepObject ? stepObject->child(which) : nullptr;
    SpriteRenderer* renderer = spriteObject ? spriteObject->getComponent<SpriteRenderer>() : nullptr;
    if (!renderer) {
        throw MissingReference("step " + std::to_string(step) + " of the trail has no SpriteRenderer on child " +
                               std::to_string(which));
    }
    return *renderer;
}

Task Trails::Light() {
    for (int k = 0; k < object().childCount(); ++k) {
        // The first sprite's colour is given to both, so a step's second sprite loses its own.
        const Color dim = withAlpha(sprite(k, 0).color, kDim);
        sprite(k, 0).color = dim;
        sprite(k, 1).color = dim;
    }
    // Without this exit, an empty row would reach the sprite lookup below, which needs a step 0.
    if (object().childCount() == 0) {
        co_return;
    }
    int i = 0;
    while (true) {
        // Read back from the sprite, so the first step's colour travels along the row.
        const Color lit = withAlpha(sprite(i, 0).color, kLit);
        sprite(i, 0).color = lit;
        co_await waitSeconds(kStepSeconds);
        sprite(i, 0).color = withAlpha(lit, kDim);
        sprite(i, 1).color = lit;
        // The index moves on before the second wait, so the sprite to dim afterwards belongs to i
        // - 1. With three steps, i runs 1, 2, 3, and 3 wraps to 0.
        ++i;
        co_await waitSeconds(kStepSeconds);
        sprite(i - 1, 1).color = withAlpha(lit, kDim);
        // At or past the end (code may have removed steps meanwhile), go round.
        if (i >= object().childCount()) {
            i = 0;
        }
        sprite(i, 0).color = lit;
        sprite(i, 1).color = withAlpha(lit, kDim);
    }
}

} // namespace errands
