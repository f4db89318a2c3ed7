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
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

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

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
}

// ---------------------------------------------------------------- shapes

Collider::Shape BoxCollider::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Box;
    const Vec3 full = Vec3::scale(size, scale);
    s.halfExtents = {std::max(full.x * 0.5f, kMinExtent), std::max(full.y * 0.5f, kMinExtent),
                     std::max(full.z * 0.5f, kMinExtent)};
    s.offset = scaledOffset(center, scale);
    s.trigger = isTrigger;
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field("size", &BoxCollider::size);
}

Collider::Shape SphereCollider::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = std::max(radius * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    s.offset = scaledOffset(center, scale);
    s.trigger = isTrigger;
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius);
}

Collider::Shape CapsuleCollider::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = std::max(radius * std::max(scale.x, scale.z), kMinExtent);
    s.height = std::max(height * scale.y, 2 * s.radius);
    s.offset = scaledOffset(center, scale);
    s.trigger = isTrigger;
    return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>().field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

} // namespace errands
