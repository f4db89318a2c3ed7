/*
 * Advances its own clock by the frame's delta, then adds speed times the curve's value at that
 * clock to the heading.
 */
#include "player/Rotator.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace errands {

void Rotator::update() {
    time += engine().time().deltaTime();
    const Vec3 angles = object().eulerAngles();
    object().setEulerAngles({0, angles.y + speed * curve.evaluate(time), 0});
}

void Rotator::describe(TypeBuilder<Rotator>& t) {
    t.field("curve", &Rotator::curve).field("speed", &Rotator::speed);
}

} // namespace errands
