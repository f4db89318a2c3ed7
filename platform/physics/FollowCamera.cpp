#include "platform/physics/FollowCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {
float yawOf(const SceneObject& o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    return (degrees < 0 ? degrees + 360.0f : degrees) - 180.0f;
}
} // namespace

void FollowCamera::snap() {
    const SceneObject* t = target.get();
    yaw_ = followYaw > 0 && t ? yawOf(*t) : 0;
    distance_ = -1;
    lift_ = -1;
    place(1);
}

void FollowCamera::onEnable() {
    snap();
}

void FollowCamera::update() {
    const float dt = engine().time().deltaTime();
    if (const SceneObject* t = target.get(); t && followYaw > 0) {
        const float turn = followYaw * dt;
        yaw_ = wrap180(yaw_ + std::clamp(wrap180(yawOf(*t) - yaw_), -turn, turn));
    }
    place(followSpeed > 0 ? 1 - std::exp(-followSpeed * dt) : 1);
}

void FollowCamera::place(float blend) {
    // A missing or destroyed target leaves the camera where it is.
    const SceneObject* t = target.get();
    if (!t || t->isDestroyed()) {
        return;
    }
    const Vec3 lookAt = t->position() + Vec3{0, lookHeight, 0};
    Vec3 goal = t->position() + Quat::angleAxis(yaw_, Vec3::up()) * offset;
    float reach = Vec3::distance(goal, lookAt);
    if (clearance > 0 && reach > 1e-3f) {
        // Blocked on its line, the camera first rises toward looking down on her (rooms have no ceilings), and
        // stands where the steepest-needed line is clear; if none is, it pulls in along the clearest one.
        PhysicsWorld& physics = engine().ensureSystem<PhysicsWorld>();
        const Vec3 out = (goal - lookAt) / reach;
        auto lifted = [&](float lift) { return (out * (1 - lift) + Vec3::up() * lift).normalized(); };
        auto clearAlong = [&](Vec3 dir) {
            const auto hit = physics.sphereCast(lookAt, clearance, dir, reach, t);
            return hit ? std::min(hit->distance, reach) : reach;
        };
        float wantLift = 0;
        float clearest = -1;
        for (int i = 0; i <= kLiftSteps; ++i) {
            const float lift = kMaxLift * static_cast<float>(i) / kLiftSteps;
            const float clear = clearAlong(lifted(lift));
            if (clear >= reach * 0.95f) {
                wantLift = lift;
                break;
            }
            if (clear > clearest + 0.05f) {
                clearest = clear;
                wantLift = lift;
            }
        }
        // Hemmed in closer than minDistance on every line, it looks straight down from as high as it can.
        if (clearest >= 0 && clearest < std::min<float>(minDistance, reach)) {
            wantLift = kMaxLift;
        }
        lift_ = lift_ < 0 ? wantLift : lift_ + (wantLift - lift_) * std::max(blend, 0.1f);
        const Vec3 dir = lifted(lift_);
        // Never past what is in the way: a camera inside a wall shows nothing but the wall.
        const float allowed = clearAlong(dir);
        // In at once when something is in the way, back out at the follow speed (or at once).
        const float from = distance_ < 0 ? allowed : distance_;
        distance_ = allowed < from ? allowed : from + (allowed - from) * blend;
        goal = lookAt + dir * distance_;
        object().setPosition(goal);
    } else {
        const Vec3 from = object().position();
        object().setPosition(from + (goal - from) * blend);
    }
    const Vec3 look = lookAt - object().position();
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
        .field("clearance", &FollowCamera::clearance)
        .field("minDistance", &FollowCamera::minDistance)
        .op("Snap", &FollowCamera::snap);
}

} // namespace errands
