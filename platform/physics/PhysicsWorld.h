#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include <memory>
#include <optional>

class btActionInterface;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btKinematicCharacterController;

namespace errands {

class Camera;
class CharacterController;
class Collider;
class Component;
class RigidBody;
class SceneObject;
class TypeRegistry;
struct Ray;
struct Vec2;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

enum class TriggerQuery { Ignore, Collide };

// Something that acts on the world around each physics step (characters, vehicles). Registered by a component
// while it is live; called on the main thread inside the physics system's frame work, never inside Bullet.
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // Before Bullet steps by `dt` seconds: read input, set walk directions and forces.
    virtual void beforePhysicsStep(float dt) = 0;
    // After the step and the pose write-back, before the trigger callbacks.
    virtual void afterPhysicsStep(float dt) = 0;
};

// The Bullet world of the scene, created on first use (engine.ensureSystem<PhysicsWorld>()).
//
// Each frame (before the component updates), in this order:
//  1. colliders and bodies enabled or changed since the last frame (sizes, isTrigger, mass, kinematic, scale)
//     are (re)built; an object with only static colliders and triggers is looked at only when a collider's
//     setter or a change of its pose (or a parent's) says it may have changed;
//  2. static colliders and kinematic bodies follow their objects; dynamic bodies and characters whose object was
//     moved by code are teleported there;
//  3. step listeners' beforePhysicsStep; one Bullet step of the frame's scaled time (capped at kMaxStep, none when
//     it is 0); dynamic poses and character positions are written back to their objects; afterPhysicsStep;
//  4. triggers follow their objects; each trigger's broadphase candidates are confirmed by Bullet's GJK distance
//     at the current poses, and the frame's leave then enter callbacks are delivered one at a time, each receiver
//     re-checked just before its call;
//  5. when the game has an Input system and a camera, the collider under the pointer (ray from Camera::main
//     through Input's pointer, passing through triggers) gets onPointerOver on every live component of its object.
// A contact that ends because a collider stops being live (disabled, deactivated, destroyed) is left at once
// with one leave callback, or queued behind the callback being delivered when that is what caused it.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float kMaxStep = 0.1f;
    static constexpr float kDefaultRayLength = 10000;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return 100; }
    void beforeUpdate() override;

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // Closest collider along the ray within maxDistance (direction need not be unit length). Sees the world as of
    // the last physics step, plus colliders enabled since.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kDefaultRayLength,
                                      TriggerQuery triggers = TriggerQuery::Ignore);
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kDefaultRayLength,
                                      TriggerQuery triggers = TriggerQuery::Ignore);
    // Sweeps a sphere of `radius` from origin along direction; the first solid collider it would touch, where the
    // sphere's centre is then (point: the contact). Colliders of `ignore` and its children are passed through, and
    // so are characters and triggers: for keeping a view clear of walls. With `passThinnerThan`, so are objects whose
    // bounds are thinner than that in all but their longest direction (poles, posts).
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         const SceneObject* ignore = nullptr, float passThinnerThan = 0);
    // Through a viewport point of the camera ((0,0) top-left, (1,1) bottom-right); maxDistance < 0: its far clip.
    std::optional<RaycastHit> raycastFromCamera(const Camera& camera, Vec2 viewport, float maxDistance = -1,
                                                TriggerQuery triggers = TriggerQuery::Ignore);
    // The collider found under the pointer by this frame's pointer-over pass, or nullptr.
    Collider* pointerOverCollider() const;
    // Whether the pointer-over ray stops at triggers (off: it passes through them).
    void setPointerHitsTriggers(bool hits);

    // Number of trigger contacts currently open.
    std::size_t contactCount() const;

    // ---- For the physics components
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // A live collider's shape fields changed: rebuilt before the next step.
    void colliderChanged(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addStepListener(Component& owner, PhysicsStepListener& listener);
    void removeStepListener(PhysicsStepListener& listener);
    // Builds what was enabled or marked for a rebuild since the last frame (done by itself every frame).
    void flushChanges();
    // Bullet's body of a live RigidBody (after building what is pending), else nullptr. It stays the same object
    // while the RigidBody stays live, across kinematic switches and collider changes.
    btRigidBody* bulletBody(const RigidBody& body);
    // Keeps a Bullet action acting on that body (a vehicle) in the world while the body is in it and dynamic.
    // The tie ends when the RigidBody stops being live (bulletBody then changes) or on detachAction.
    void attachAction(const RigidBody& body, btActionInterface& action);
    void detachAction(btActionInterface& action);
    bool isAttached(const btActionInterface& action) const;
    // The character's Bullet controller, nullptr while not in the world; replaced when the capsule is rebuilt.
    btKinematicCharacterController* bulletCharacter(const CharacterController& character);
    btDiscreteDynamicsWorld& bulletWorld();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Registers BoxCollider, SphereCollider, CapsuleCollider, RigidBody, CharacterController, Vehicle and VehicleInput.
void registerPhysicsTypes(TypeRegistry& registry);

} // namespace errands
