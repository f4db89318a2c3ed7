/*
 * Takes its target from GameManager once in start, then turns towards that object's current
 * position on each update while it exists.
 */
#include "activities/pointer.h"

#include "flow/GameManager.h"
#include "platform/core/SceneObject.h"

namespace errands {

void pointer::start() {
    target = GameManager::instance->Arrow;
}

void pointer::update() {
    if (SceneObject* t = target.get()) {
        object().lookAt(t->position(), Vec3::up());
    }
}

void pointer::describe(TypeBuilder<pointer>& t) {
    (void)t;
}

} // namespace errands
