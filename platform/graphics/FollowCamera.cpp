/*
 * Trails a target at an offset rotated by a stored yaw, which can chase the target's heading. Each
 * update turns the yaw first, then place() moves the object and aims it from its new position.
 * Enabling snaps, so nothing eases in from a stale place.
 */
#include "platform/graphics/FollowCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {
float yawOf(const SceneObject& o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

float wrap180(float degrees) {
    // 190 becomes 370, then 10, then -170. fmod keeps the sign, hence the added 360 for negative
    // remainders.
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    return (degrees < 0 ? degrees + 360.0f : degrees) - 180.0f;
}
} // namespace

void FollowCamera::snap() {
    const SceneObject* t = target.get();
    yaw_ = followYaw > 0 && t ? yawOf(*t) : 0;
    place(1);
}

void FollowCamera::onEnable() {
    snap();
}

void FollowCamera::update() {
    const float dt = engine().time().deltaTime();
    if (const SceneObject* t = target.get(); t && followYaw > 0) {
        const float turn = followYaw * dt;
        // Wrapping the difference takes the short way round: from 170 to -170, -340 becomes 20.
        yaw_ = wrap180(yaw_ + std::clamp(wrap180(yawOf(*t) - yaw_), -turn, turn));
    }
    // The exponential makes easing towards a still goal independent of frame rate; a speed of 0 or
    // less jumps there.
    place(followSpeed > 0 ? 1 - std::exp(-followSpeed * dt) : 1);
}

void FollowCamera::place(float blend) {
    // A missing or destroyed target leaves the camera where it is.
    const SceneObject* t = target.get();
    if (!t || t->isDestroyed()) {
        return;
    }
    const Vec3 goal = t->position() + Quat::angleAxis(yaw_, Vec3::up()) * offset;
    const Vec3 from = object().position();
    object().setPosition(from + (goal - from) * blend);
    const Vec3 look = t->position() + Vec3{0, lookHeight, 0} - object().position();
    if (look.length() > 1e-4f) {
        object().setRotation(Quat::lookRotation(look.normalized()));
    }
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("followSpeed", &FollowCamera::followSpeed)
        .field("followYaw", &FollowCamera::followYaw)
        .op("Snap", &FollowCamera::snap);
}

} // namespace errands
