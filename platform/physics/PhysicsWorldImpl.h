#pragma once

// Inside the physics world: what Bullet holds per scene object and the state the world keeps between frames.
// Shared by PhysicsWorld.cpp (the world and its step), PhysicsBodies.cpp (building Bullet objects for colliders and
// bodies), PhysicsTriggers.cpp (trigger detection and delivery) and PhysicsQueries.cpp (rays, what the pointer is
// over). Not for use outside this folder.

#include "platform/core/Log.h"
#include "platform/core/Pool.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerGrid.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleInput.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace errands::physics_detail {

// Collision groups. Rays (ours and the vehicle's wheel rays) are kQuery, plus kTriggerQuery when they want
// triggers; Bullet's default ray group is 1, so wheel rays pass through triggers.
constexpr int kQuery = 1;
constexpr int kStatic = 2;
constexpr int kBody = 4;
constexpr int kTriggerQuery = 8;
constexpr int kTrigger = 16;
constexpr int kCharacter = 32;
constexpr int kStaticMask = kQuery | kTriggerQuery | kBody | kCharacter;
constexpr int kBodyMask = kQuery | kTriggerQuery | kStatic | kBody | kCharacter | kTrigger;
constexpr int kCharacterMask = kBodyMask;

constexpr float kMinDynamicMass = 0.001f;
constexpr float kGravity = -9.81f;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.normalized();
}
inline btTransform transformOf(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}
inline btTransform offsetOf(Vec3 offset) {
    return btTransform(btQuaternion::getIdentity(), toBt(offset));
}
inline Vec3 absScale(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

inline bool related(const SceneObject& a, const SceneObject& b) {
    return &a == &b || a.isDescendantOf(b) || b.isDescendantOf(a);
}

inline bool receives(const Component& c) {
    return c.isActiveAndEnabled() && c.object().activeInHierarchy();
}

// Colliders of one object that touch a trigger together are reported in the object's component order.
inline void sortByComponentOrder(std::vector<Collider*>& colliders) {
    const auto& components = colliders.front()->object().components();
    auto indexOf = [&](const Collider* c) {
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (components[i].get() == c) {
                return i;
            }
        }
        return components.size();
    };
    std::sort(colliders.begin(), colliders.end(),
              [&](const Collider* a, const Collider* b) { return indexOf(a) < indexOf(b); });
}

inline std::unique_ptr<btCollisionShape> makeShape(const Collider::Shape& s) {
    using Kind = Collider::Shape::Kind;
    switch (s.kind) {
    case Kind::Box:
        return std::make_unique<btBoxShape>(toBt(s.halfExtents));
    case Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case Kind::Capsule:
        // Bullet's capsule height is the distance between the two cap centres.
        return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
    case Kind::None:
        break;
    }
    return nullptr;
}

// Trigger overlaps are confirmed separately (touching()), and two bodies neither of which can be pushed need no
// contact: computing their manifolds in the step would be wasted.
inline void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse() ||
        (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())) {
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's world, with two of the passes it makes over every object each step narrowed to the objects that can
// move. Static colliders and triggers sleep (see park()) and those passes skip them anyway, but reading each one
// to find that out was most of the passes' cost in a town of them.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
        if (!object->isStaticObject()) {
            moving_.push_back(object);
        }
    }
    void removeCollisionObject(btCollisionObject* object) override {
        forget(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }
    void removeRigidBody(btRigidBody* body) override {
        forget(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

    void updateAabbs() override {
        if (getForceUpdateAllAabbs()) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        // In the world's order, as Bullet takes them: pairs are found in the same order.
        std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        for (btCollisionObject* object : moving_) {
            if (object->isActive()) {
                updateSingleAabb(object);
            }
        }
    }

protected:
    // Kinematic bodies are only ever placed by code (see follow()), a teleport each time: they bring no velocity
    // into the step, so Bullet's working out of one from their last two poses is skipped.
    void saveKinematicState(btScalar) override {}

private:
    void forget(btCollisionObject* object) {
        moving_.erase(std::remove(moving_.begin(), moving_.end(), object), moving_.end());
    }

    std::vector<btCollisionObject*> moving_; // not static: rigid bodies and characters
};

struct BodyParams {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0;
    float angularDrag = 0;
    bool operator==(const BodyParams&) const = default;
};

inline BodyParams paramsOf(const RigidBody& b) {
    return {b.mass, b.isKinematic, b.useGravity, std::clamp<float>(b.drag, 0, 1),
            std::clamp<float>(b.angularDrag, 0, 1)};
}

struct CharacterParams {
    float stepHeight = 0;
    float gravityScale = 0;
    bool operator==(const CharacterParams&) const = default;
};

inline CharacterParams paramsOf(const CharacterController& c) {
    return {c.stepHeight, c.gravityScale};
}

struct PairKey {
    const Collider* trigger = nullptr;
    const Collider* other = nullptr;
    bool operator==(const PairKey&) const = default;
};

struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        const std::size_t a = std::hash<const void*>()(k.trigger);
        const std::size_t b = std::hash<const void*>()(k.other);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

struct Contact {
    PairKey key;
    Ref<Collider> trigger;
    Ref<Collider> other;
    bool announced = false; // its enter callback has been delivered
};

struct TriggerEvent {
    bool enter = false;
    PairKey key;
    Ref<Collider> trigger;
    Ref<Collider> other;
};

// The collider behind a shape hit; a rigid body's compound answers through its child.
inline Collider* colliderOf(const btCollisionShape* shape, int childIndex) {
    auto* c = static_cast<Collider*>(shape->getUserPointer());
    if (!c && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex >= 0 && childIndex < compound->getNumChildShapes()) {
            c = static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
        }
    }
    return c;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    int childIndex = -1;
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Bullet's controller, with a way to drop the fall speed kept in its protected state.
class CharacterMotor : public btKinematicCharacterController {
public:
    using btKinematicCharacterController::btKinematicCharacterController;
    // After a teleport: no fall speed carried over from where it was.
    void stopFalling() {
        m_verticalVelocity = 0;
        m_verticalOffset = 0;
        m_wasJumping = false;
    }
};

struct Record;

// The character's ghost ignores colliders of its own object, its parents and its children (things it carries).
class CharacterGhost : public btPairCachingGhostObject {
public:
    explicit CharacterGhost(SceneObject& owner) : owner_(owner) {}
    void addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* thisProxy) override;
    // Drops pairs with objects that became its own since they were paired (picked up).
    void pruneOwn(btDispatcher* dispatcher);

private:
    bool owns(const btCollisionObject* other) const;
    SceneObject& owner_;
};

// Everything Bullet holds for one scene object.
struct Part {
    enum class Role { None, Static, Trigger, BodyPart, Character };
    Collider* collider = nullptr;
    Role role = Role::None;
    Collider::Shape desc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own; // static object, trigger ghost or character ghost
};

struct Record {
    // Records sit side by side in a pool of their own: the frame's passes over them read memory in order.
    static Pool& pool() {
        static Pool* p = new Pool();
        return *p;
    }
    static void* operator new(std::size_t size) { return Pool::allocateShared(pool(), size); }
    static void operator delete(void* p, std::size_t size) noexcept { Pool::deallocateShared(pool(), p, size); }

    SceneObject* object = nullptr;
    std::uint64_t serial = 0;         // creation order, the order of `records`
    std::vector<Collider*> colliders; // live, in the order they were enabled
    RigidBody* body = nullptr;        // live
    bool dirty = true;
    bool built = false;

    Vec3 scale;
    std::vector<Part> parts;
    bool hasSolid = false; // anything that follows the object before the step
    bool hasTrigger = false;
    std::unique_ptr<btCompoundShape> compound;
    // Kept across rebuilds while the RigidBody stays live, so what holds it (a vehicle) stays valid.
    std::unique_ptr<btRigidBody> rigid;
    bool rigidInWorld = false;
    BodyParams params;
    std::vector<btActionInterface*> actions; // in the world while the body is, and dynamic
    bool actionsInWorld = false;
    CharacterController* character = nullptr;
    Part* characterPart = nullptr;
    std::unique_ptr<CharacterMotor> motor;
    CharacterParams characterParams;

    // The object's pose as the physics world last left it; anything else means code moved it.
    Vec3 lastPosition;
    Quat lastRotation;
    Vec3 triggerPosition;
    // SceneObject::poseClock() when the scale, the solid parts' pose and the triggers' pose were last taken: an
    // object whose pose has not changed since is not looked at again.
    std::uint64_t scaleSeen = 0;
    std::uint64_t solidSeen = 0;
    std::uint64_t triggerSeen = 0;
    Quat triggerRotation;

    bool empty() const { return colliders.empty() && !body; }
    bool dynamic() const { return rigid && !params.kinematic; }
};

} // namespace errands::physics_detail

namespace errands {

using namespace physics_detail;

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {
        dispatcher.setNearCallback(nearCallback);
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        // Check every pair for separation each step, so trigger candidate lists stay short.
        broadphase.m_cupdates = 100;
        // A moving proxy's box reaches half its size ahead along its motion, so it is re-filed in the tree (and
        // tested against it) every few steps instead of every step; pairs are confirmed exactly anyway.
        broadphase.m_prediction = 0.5f;
        // Static colliders and triggers sleep and get their bounds updated only when moved (see park()).
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, kGravity, 0));
    }
    ~Impl() {
        for (auto& r : records) {
            teardown(*r);
        }
    }

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Record>> records; // creation order, for a deterministic frame
    std::uint64_t nextSerial = 0;
    // The records each pass of a frame looks at, in the order of `records`; remade whenever flush() builds or drops
    // any. A record torn down since is still listed, with nothing left to look at.
    // Objects with a body or a character are "active": looked at every frame. The others ("parked": static
    // colliders and triggers only) are looked at only when a watched pose changed (their objects are watched,
    // see SceneObject::watchPose) or a collider's setter marked them.
    std::vector<Record*> active;
    std::vector<Record*> parked;
    std::vector<Record*> solids;         // active, with anything that follows its object before the step
    std::vector<Record*> parkedSolids;   // parked, with static colliders
    std::vector<Record*> movers;         // moved by the step: dynamic bodies and characters
    std::vector<Record*> triggers;       // active, with trigger volumes
    std::vector<Record*> parkedTriggers; // parked, with trigger volumes
    // The parked records' trigger volumes, filed on a grid that the frame's bodies and characters are looked up
    // in; made again when one of them is built, torn down or moved. Volumes on moving records are tested against
    // every body instead. Trigger volumes are not in Bullet's world: it never pairs, wakes or sweeps them.
    struct GridPart {
        Record* record;
        std::size_t part;
    };
    TriggerGrid triggerGrid;
    std::vector<GridPart> gridParts;
    std::vector<TriggerGrid::Box> gridBoxes; // scratch
    bool triggerGridDirty = true;
    // Scratch: the frame's (volume, other object) pairs whose boxes overlap.
    struct Candidate {
        Record* trigger;
        std::size_t part;
        Record* other;
        const btCollisionObject* object;
    };
    std::vector<Candidate> candidates;
    // SceneObject::poseClock() when each pass last looked at the parked records.
    std::uint64_t parkedScaleSeen = 0;
    std::uint64_t parkedSolidSeen = 0;
    std::uint64_t parkedTriggerSeen = 0;
    std::unordered_map<const SceneObject*, Record*> byObject;
    bool anyDirty = false;
    bool movedAfterStep = false;

    struct Listener {
        Ref<Component> owner;
        PhysicsStepListener* listener;
    };
    std::vector<Listener> listeners;

    std::vector<Contact> contacts; // in the order they began
    std::unordered_set<PairKey, PairKeyHash> contactKeys;
    std::deque<TriggerEvent> events;
    bool delivering = false;

    // Scratch, kept to avoid allocating every frame.
    std::vector<PairKey> now;
    std::unordered_set<PairKey, PairKeyHash> nowSet;
    std::vector<Ref<Component>> receivers;
    std::vector<Collider*> hits;

    Ref<Collider> pointerOver;
    bool pointerHitsTriggers = false;

    Record* find(const SceneObject& o) const;

    Record& recordFor(SceneObject& o);

    void markDirty(Record& r);

    // ---- building

    // Things that never move by themselves: out of the step's bounds update (we update them when code moves
    // them); static objects never take part in islands, so nothing wakes them.
    static void park(btCollisionObject& co) { co.setActivationState(ISLAND_SLEEPING); }

    void teardown(Record& r);

    void build(Record& r);
    // A collider's part of the record, with the role it takes there (a second character is left out, warned of).
    Part partOf(Record& r, Collider& c);
    void buildStatic(Record& r, Part& p, const btTransform& pose);
    void buildTrigger(Record& r, Part& p, const btTransform& pose);

    void buildCharacter(Record& r, Part& p, Vec3 position);

    void buildBody(Record& r, const btTransform& pose);

    // Field changes made by code (mass, kinematic, a character's sizes, scale) mark the object for a rebuild;
    // colliders' setters mark theirs themselves.
    void detectChanges();
    void detectChanges(Record& r);

    void flush();
    void relist();

    // ---- following objects

    void syncBeforeStep();
    void follow(Record& r);

    void writeBack();

    // Triggers follow their objects after the write-back, so a trigger on a moving body is where the body is.
    bool syncTriggers();
    bool followTriggers(Record& r);

    // The step filed bodies' bounds before they moved; bring them (and the pairs) up to date for trigger tests
    // and queries.
    void refreshPairs();

    // ---- triggers

    void detectTriggers();
    void rebuildTriggerGrid();
    // What triggers react to: the record's body or character, if it is in the world.
    static const btCollisionObject* pairedObject(const Record& r);
    // Trigger volumes the ray hits before what the callback holds (they are not in Bullet's world).
    void raycastTriggers(const btVector3& from, const btVector3& to, RayCallback& callback);

    // The solid colliders of `other` that really touch the trigger now (into `hits`), by Bullet's GJK distance
    // between the shapes at their current poses: nothing carries over from an earlier frame, and no penetration
    // depth is computed, as only "touching or not" matters.
    void touching(const btGhostObject& ghost, const btCollisionObject& other);

    void endContactsOf(const Collider& collider);

    Contact* findContact(const PairKey& key);

    // One callback at a time; what a callback ends is queued behind it rather than delivered inside it.
    void deliver();

    // ---- queries

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, TriggerQuery triggers);
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         const SceneObject* ignore, float passThinnerThan);

    void pointerPass(PhysicsWorld& self);

    // ---- listeners

    template <class F> void callListeners(const char* what, F&& call) {
        const std::vector<Listener> snapshot = listeners;
        for (const auto& l : snapshot) {
            Component* owner = l.owner.get();
            const bool registered = std::any_of(listeners.begin(), listeners.end(),
                                                [&](const Listener& x) { return x.listener == l.listener; });
            if (!owner || !registered) {
                continue;
            }
            ComponentHooks::guarded(*owner, what, [&] { call(*l.listener); });
        }
    }
};

} // namespace errands
