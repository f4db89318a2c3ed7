/*
 * Aims the object at the target's position as it is in this frame, keeping world up as its up
 * direction.
 */
#include "activities/ArrowController.h"

#include "platform/core/SceneObject.h"

namespace errands {

void ArrowController::update() {
    if (SceneObject* target = Target.get()) {
        object().lookAt(target->position(), Vec3::up());
    }
}

void ArrowController::describe(TypeBuilder<ArrowController>& t) {
    t.field("Target", &ArrowController::Target);
}

} // namespace errands
