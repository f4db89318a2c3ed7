/*
 * Moves its object towards the target plus an offset, then turns it to look above the target.
 * snap() and update() share place().
 */
#include "platform/FollowCamera.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

#include <cmath>

namespace errands {

void FollowCamera::snap() {
    place(1);
}

void FollowCamera::onEnable() {
    snap();
}

void FollowCamera::update() {
    const float dt = engine().time().deltaTime();
    // At followSpeed 5 a 0.02 s frame closes 1 - e^-0.1, about 10% of the gap; two 0.01 s frames
    // close the same.
    place(followSpeed > 0 ? 1 - std::exp(-followSpeed * dt) : 1);
}

void FollowCamera::place(float blend) {
    // A missing or destroyed target leaves the camera where it is.
    const SceneObject* t = target.get();
    if (!t || t->isDestroyed()) {
        return;
    }
    const Vec3 goal = t->position() + offset;
    const Vec3 from = object().position();
    object().setPosition(from + (goal - from) * blend);
    const Vec3 look = t->position() + Vec3{0, lookHeight, 0} - object().position();
    // A point at the camera itself gives no direction: the rotation stays.
    if (look.length() > 1e-4f) {
        object().setRotation(Quat::lookRotation(look.normalized()));
    }
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("followSpeed", &FollowCamera::followSpeed)
        .op("Snap", &FollowCamera::snap);
}

} // namespace errands
