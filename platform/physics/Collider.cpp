/*
 * Holds the settings of the collision volumes and turns them into shapes in world units for the
 * physics world. Enabling a collider adds it to the world and disabling removes it; in between, a
 * setter that really changes something reports it through shapeChanged(). Each shapeFor() computes
 * its result afresh from the fields and the object's scale, with a lower limit on sizes. The field
 * codecs at the top reject negative sizes while a scene is loading.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace errands {

namespace {
// Bullet misbehaves with shapes of no extent at all.
constexpr float kMinExtent = 1e-4f;

// Stream output keeps the messages short: -0.5 prints as "-0.5", where std::to_string would give
// "-0.500000".
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

Vec3 scaledOffset(Vec3 center, Vec3 scale) {
    return Vec3::scale(center, scale);
}
} // namespace

void FieldCodec<NonNegative>::read(const Json& j, NonNegative& out, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::read(j, v, ctx);
    // The sign is checked only on loading; NonNegative itself accepts any float that code assigns.
    if (v < 0) {
        ctx.fail("must not be negative, got " + number(v));
    }
    out = v;
}

void FieldCodec<NonNegativeVec3>::read(const Json& j, NonNegativeVec3& out, LoadContext& ctx) {
    Vec3 v;
    FieldCodec<Vec3>::read(j, v, ctx);
    if (v.x < 0 || v.y < 0 || v.z < 0) {
        ctx.fail("must not be negative, got [" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + "]");
    }
    out = v;
}

// ---------------------------------------------------------------- Collider

RigidBody* Collider::attachedRigidBody() const {
    RigidBody* body = object().getComponent<RigidBody>();
    // A disabled body counts as none.
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

// The default Shape has Kind::None, so a plain Collider has no volume.
Collider::Shape Collider::shapeFor(Vec3) const {
    return {};
}

void Collider::onEnable() {
    engine().ensureSystem<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (auto* world = engine().system<PhysicsWorld>()) {
        world->removeCollider(*this);
    }
}

void Collider::shapeChanged() {
    if (auto* world = engine().system<PhysicsWorld>()) {
        world->colliderChanged(*this);
    }
}

void Collider::setCenter(Vec3 center) {
    // Setting the same value again must not cost a rebuild. The new value is stored before the
    // report, so shapeFor() already reflects it when the world asks.
    if (!(center == center_)) {
        center_ = center;
        shapeChanged();
    }
}

void Collider::setTrigger(bool trigger) {
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        shapeChanged();
    }
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center_).field("isTrigger", &Collider::isTrigger_);
}

// ---------------------------------------------------------------- shapes

Collider::Shape BoxCollider::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Box;
    const Vec3 full = Vec3::scale(size_, scale);
    // Half of each scaled edge: size (1, 1, 1) at scale (2, 1, 4) gives (1, 0.5, 2). An edge of
    // zero becomes a very thin box instead of none.
    s.halfExtents = {std::max(full.x * 0.5f, kMinExtent), std::max(full.y * 0.5f, kMinExtent),
                     std::max(full.z * 0.5f, kMinExtent)};
    s.offset = scaledOffset(center_, scale);
    s.trigger = isTrigger_;
    return s;
}

void BoxCollider::setSize(Vec3 size) {
    if (!(size == size_)) {
        size_ = size;
        shapeChanged();
    }
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field("size", &BoxCollider::size_);
}

Collider::Shape SphereCollider::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    // A sphere cannot stretch, so the largest scale axis decides: radius 0.5 at scale (1, 3, 2)
    // gives 1.5.
    s.radius = std::max(radius_ * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    s.offset = scaledOffset(center_, scale);
    s.trigger = isTrigger_;
    return s;
}

void SphereCollider::setRadius(float radius) {
    if (radius != radius_) {
        radius_ = radius;
        shapeChanged();
    }
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius_);
}

Collider::Shape CapsuleCollider::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = std::max(radius_ * std::max(scale.x, scale.z), kMinExtent);
    // Only y scales the height, and the caps set its minimum: height 2 and radius 0.5 at scale (1,
    // 0.25, 1) would give 0.5, which is raised to 1, in effect a sphere.
    s.height = std::max(height_ * scale.y, 2 * s.radius);
    s.offset = scaledOffset(center_, scale);
    s.trigger = isTrigger_;
    return s;
}

void CapsuleCollider::setRadius(float radius) {
    if (radius != radius_) {
        radius_ = radius;
        shapeChanged();
    }
}

void CapsuleCollider::setHeight(float height) {
    if (height != height_) {
        height_ = height;
        shapeChanged();
    }
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    // The base adds center and isTrigger to the capsule's own fields.
    t.base<Collider>().field("radius", &CapsuleCollider::radius_).field("height", &CapsuleCollider::height_);
}

} // namespace errands
