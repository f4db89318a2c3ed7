#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

class PhysicsWorld;
class RigidBody;

// A float that scene files may not set below zero (sizes, radii, masses). Converts to and from float.
struct NonNegative {
    float value = 0;
    constexpr NonNegative() = default;
    constexpr NonNegative(float v) : value(v) {}
    constexpr operator float() const { return value; }
    NonNegative& operator+=(float v) { return value += v, *this; }
    NonNegative& operator-=(float v) { return value -= v, *this; }
    NonNegative& operator*=(float v) { return value *= v, *this; }
};

// A vector whose components scene files may not set below zero (box sizes).
struct NonNegativeVec3 : Vec3 {
    using Vec3::Vec3;
    constexpr NonNegativeVec3() = default;
    constexpr NonNegativeVec3(Vec3 v) : Vec3(v) {}
};

template <> struct FieldCodec<NonNegative> {
    static const char* typeName() { return "non-negative number"; }
    static void read(const Json& j, NonNegative& out, LoadContext& ctx);
    static void copy(const NonNegative& s, NonNegative& d, const Remap&) { d = s; }
};

template <> struct FieldCodec<NonNegativeVec3> {
    static const char* typeName() { return "non-negative vector"; }
    static void read(const Json& j, NonNegativeVec3& out, LoadContext& ctx);
    static void copy(const NonNegativeVec3& s, NonNegativeVec3& d, const Remap&) { d = s; }
};

// A collision volume on its object: solid, or a trigger that reports what enters and leaves it.
//
// Its role follows the components of its object: a trigger is always a volume of its own; a solid collider on an
// object with a RigidBody is part of that body; otherwise it is static and follows its object when code moves it.
// Sizes are multiplied by the object's scale. A disabled collider (or one on an inactive object) takes part in
// nothing: its trigger contacts end with one leave callback each.
//
// Triggers report solid colliders of moving things (rigid bodies, dynamic or kinematic, and characters) to every
// live component of the trigger's object (onTriggerEnter / onTriggerLeave); static colliders, other triggers and
// colliders of the trigger's own object, its parents or its children are not reported.
//
// Sizes, center and isTrigger are set through their setters, which tell the physics world: it looks at a collider
// again only when it was changed (or its object moved), not every frame.
class Collider : public Component {
public:
    // Offset from the object's origin, in the object's local axes.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // The RigidBody this collider moves with (a live one on its object), or nullptr.
    RigidBody* attachedRigidBody() const;

    // What the physics world builds for this collider, in world units.
    struct Shape {
        enum class Kind { None, Box, Sphere, Capsule } kind = Kind::None;
        Vec3 halfExtents; // box
        float radius = 0; // sphere, capsule
        float height = 0; // capsule: total height along the object's y axis, caps included
        Vec3 offset;      // center, scaled by the object's scale
        bool trigger = false;
        bool operator==(const Shape&) const = default;
    };
    // The shape for an object of that (absolute) scale; the base collider has none.
    virtual Shape shapeFor(Vec3 scale) const;

    static void describe(TypeBuilder<Collider>& t);

protected:
    // Subclasses that override these must call them.
    void onEnable() override;
    void onDisable() override;
    // After a change of anything shapeFor() reads: the physics world rebuilds the collider before its next step.
    void shapeChanged();

    Vec3 center_;
    bool isTrigger_ = false;
};

// Box of `size` (full edge lengths, default 1 × 1 × 1) around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    Shape shapeFor(Vec3 scale) const override;
    static void describe(TypeBuilder<BoxCollider>& t);

private:
    NonNegativeVec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    Shape shapeFor(Vec3 scale) const override;
    static void describe(TypeBuilder<SphereCollider>& t);

private:
    NonNegative radius_ = 0.5f;
};

// Upright capsule (along the object's y axis); `height` is the total height, caps included.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);

    Shape shapeFor(Vec3 scale) const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);

private:
    NonNegative radius_ = 0.5f;
    NonNegative height_ = 2;
};

} // namespace errands
