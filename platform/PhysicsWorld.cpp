/*
 * Runs the Bullet simulation for the scene and turns its results into object poses, trigger
 * callbacks and ray hits. Colliders and bodies are gathered into one Record per scene object,
 * marked dirty on change and rebuilt by flush() into Bullet objects that point back at their
 * Record. beforeUpdate() drives a frame in a fixed order: rebuild, copy poses moved by code into
 * Bullet, step, write simulated poses back, move triggers, compare touching pairs with the last
 * frame's, then find the collider under the pointer. Callbacks may change the world, so component
 * and listener lists are copied before calling out.
 */
#include "platform/PhysicsWorld.h"

#include "platform/Camera.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"
#include "platform/VehicleInput.h"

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

namespace errands {

namespace {

// Collision groups. Rays (ours and the vehicle's wheel rays) are kQuery, plus kTriggerQuery when they want
// triggers; Bullet's default ray group is 1, so wheel rays pass through triggers.
constexpr int kQuery = 1;
// Each group is one bit. Bullet pairs two objects when each one's group is in the other's mask, so
// the masks must agree: kTriggerMask is 8 + 4 + 32 = 44, which leaves out kStatic (2), and
// kStaticMask leaves out kTrigger (16).
constexpr int kStatic = 2;
constexpr int kBody = 4;
constexpr int kTriggerQuery = 8;
constexpr int kTrigger = 16;
constexpr int kCharacter = 32;
constexpr int kStaticMask = kQuery | kTriggerQuery | kBody | kCharacter;
constexpr int kBodyMask = kQuery | kTriggerQuery | kStatic | kBody | kCharacter | kTrigger;
constexpr int kCharacterMask = kBodyMask;
// Triggers only ever pair with moving things: never with each other, never with static scenery.
constexpr int kTriggerMask = kTriggerQuery | kBody | kCharacter;

// Bullet takes a mass of 0 as immovable, so a dynamic body with a zero or negative mass gets this
// instead.
constexpr float kMinDynamicMass = 0.001f;
constexpr float kGravity = -9.81f;

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat fromBt(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.normalized();
}
btTransform transformOf(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}
btTransform offsetOf(Vec3 offset) {
    return btTransform(btQuaternion::getIdentity(), toBt(offset));
}
Vec3 absScale(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool related(const SceneObject& a, const SceneObject& b) {
    return &a == &b || a.isDescendantOf(b) || b.isDescendantOf(a);
}

bool receives(const Component& c) {
    return c.isActiveAndEnabled() && c.object().activeInHierarchy();
}

// Colliders of one object that touch a trigger together are reported in the object's component order.
void sortByComponentOrder(std::vector<Collider*>& colliders) {
    // The list must not be empty and its colliders must share one object; both hold for the hits
    // on a single Bullet object.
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

// Kind::None gives null, and build() then leaves that collider without a role. A capsule 2 high
// with radius 0.5 gets 2 - 2 * 0.5 = 1 between its cap centres; one shorter than twice its radius
// gets 0.
std::unique_ptr<btCollisionShape> makeShape(const Collider::Shape& s) {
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
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse() ||
        (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())) {
        // Just the contact computation is skipped: the pair stays in the broadphase, so a trigger
        // ghost still lists the object as a candidate.
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The RigidBody fields as last handed to Bullet. detectChanges() compares them with the live ones,
// so a field that buildBody() uses has to be here for a change by code to be noticed.
struct BodyParams {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0;
    float angularDrag = 0;
    bool operator==(const BodyParams&) const = default;
};

// Clamping before the comparison keeps it steady: drag going from 1.5 to 2 gives 1 both times and
// causes no rebuild.
BodyParams paramsOf(const RigidBody& b) {
    return {b.mass, b.isKinematic, b.useGravity, std::clamp<float>(b.drag, 0, 1),
            std::clamp<float>(b.angularDrag, 0, 1)};
}

struct CharacterParams {
    float stepHeight = 0;
    float gravityScale = 0;
    bool operator==(const CharacterParams&) const = default;
};

CharacterParams paramsOf(const CharacterController& c) {
    return {c.stepHeight, c.gravityScale};
}

// Identifies a contact by address. The pointers are for comparing; delivery reaches the colliders
// through the Refs stored beside the key.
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

// Has Refs of its own, as its contact may have left the list and its colliders may be gone by the
// time it is delivered.
struct TriggerEvent {
    bool enter = false;
    PairKey key;
    Ref<Collider> trigger;
    Ref<Collider> other;
};

// The collider behind a shape hit; a rigid body's compound answers through its child.
Collider* colliderOf(const btCollisionShape* shape, int childIndex) {
    // Static, trigger and character shapes carry their collider themselves. A body's compound
    // carries none, so the child index is needed; -1 or an index out of range gives null.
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
        // Bullet passes the index of a compound's child in m_triangleIndex. It reports a result
        // when it is nearer than the one before, so the last index stored belongs to the hit the
        // base class keeps.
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
    // Bullet calls this through the ghost pair callback when the broadphase finds a new overlap.
    // Refusing the pair here keeps the motor's sweeps from seeing the object.
    void addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* thisProxy) override;
    // Drops pairs with objects that became its own since they were paired (picked up).
    void pruneOwn(btDispatcher* dispatcher);

private:
    bool owns(const btCollisionObject* other) const;
    SceneObject& owner_;
};

// Everything Bullet holds for one scene object.
struct Part {
    // None also covers colliders without a shape and characters that build() rejects. They keep a
    // Part, so detectChanges() can notice when they gain a shape.
    enum class Role { None, Static, Trigger, BodyPart, Character };
    Collider* collider = nullptr;
    Role role = Role::None;
    Collider::Shape desc;
    // Declared before `own`, which points at it: members are destroyed in reverse order, so the
    // shape goes last.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own; // static object, trigger ghost or character ghost
};

// One scene object's physics. Bullet objects and byObject hold its address, so a Record is
// allocated once and must stay where it is.
struct Record {
    SceneObject* object = nullptr;
    std::vector<Collider*> colliders; // live, in the order they were enabled
    RigidBody* body = nullptr;        // live
    bool dirty = true;
    bool built = false;

    Vec3 scale;
    std::vector<Part> parts;
    bool hasSolid = false; // anything that follows the object before the step
    bool hasTrigger = false;
    // Refers to shapes owned by `parts`, so teardown() drops it before them.
    std::unique_ptr<btCompoundShape> compound;
    // Kept across rebuilds while the RigidBody stays live, so what holds it (a vehicle) stays valid.
    std::unique_ptr<btRigidBody> rigid;
    bool rigidInWorld = false;
    BodyParams params;
    std::vector<btActionInterface*> actions; // in the world while the body is, and dynamic
    bool actionsInWorld = false;
    CharacterController* character = nullptr;
    // Points into `parts`, which must not grow after build() has filled it.
    Part* characterPart = nullptr;
    std::unique_ptr<CharacterMotor> motor;
    CharacterParams characterParams;

    // The object's pose as the physics world last left it; anything else means code moved it.
    Vec3 lastPosition;
    Quat lastRotation;
    // Kept apart from lastPosition because triggers are synced after the write-back: by then
    // lastPosition already equals the new pose and would hide the move.
    Vec3 triggerPosition;
    Quat triggerRotation;

    bool empty() const { return colliders.empty() && !body; }
    // Can be true while the body is out of the world, between teardown() and the next build, so
    // callers that touch the world check rigidInWorld too.
    bool dynamic() const { return rigid && !params.kinematic; }
};

bool CharacterGhost::owns(const btCollisionObject* other) const {
    const auto* record = other ? static_cast<const Record*>(other->getUserPointer()) : nullptr;
    return record && record->object && related(owner_, *record->object);
}

void CharacterGhost::addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* thisProxy) {
    if (owns(static_cast<btCollisionObject*>(otherProxy->m_clientObject))) {
        return;
    }
    btPairCachingGhostObject::addOverlappingObjectInternal(otherProxy, thisProxy);
}

void CharacterGhost::pruneOwn(btDispatcher* dispatcher) {
    // Backwards, because removing an entry moves the last one into its place, and that one has
    // been checked already.
    for (int i = getNumOverlappingObjects() - 1; i >= 0; --i) {
        btCollisionObject* other = getOverlappingObject(i);
        if (owns(other)) {
            removeOverlappingObjectInternal(other->getBroadphaseHandle(), dispatcher, getBroadphaseHandle());
        }
    }
}

} // namespace

// ---------------------------------------------------------------- state

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {
        // Both callbacks must be in place before objects are added. ghostPairs is what keeps the
        // ghosts' overlap lists filled; without it triggers would find no candidates.
        dispatcher.setNearCallback(nearCallback);
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        // Check every pair for separation each step, so trigger candidate lists stay short.
        broadphase.m_cupdates = 100;
        // Static colliders and triggers sleep and get their bounds updated only when moved (see park()).
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, kGravity, 0));
    }
    ~Impl() {
        // The world is destroyed after the records and would then reach for freed objects, so they
        // are taken out first.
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
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Record>> records; // creation order, for a deterministic frame
    std::unordered_map<const SceneObject*, Record*> byObject;
    bool anyDirty = false;
    bool movedAfterStep = false;

    struct Listener {
        Ref<Component> owner;
        PhysicsStepListener* listener;
    };
    std::vector<Listener> listeners;

    std::vector<Contact> contacts; // in the order they began
    // The keys of `contacts`, for quick lookup: the two must be changed together.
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

    Record* find(const SceneObject& o) const {
        auto it = byObject.find(&o);
        return it == byObject.end() ? nullptr : it->second;
    }

    Record& recordFor(SceneObject& o) {
        if (Record* r = find(o)) {
            return *r;
        }
        auto owned = std::make_unique<Record>();
        owned->object = &o;
        Record& r = *owned;
        records.push_back(std::move(owned));
        byObject[&o] = &r;
        return r;
    }

    void markDirty(Record& r) {
        // Both flags are needed: flush() returns at once while anyDirty is false.
        r.dirty = true;
        anyDirty = true;
    }

    // ---- building

    // Things that never move by themselves: out of the step's bounds update (we update them when code moves
    // them); static objects never take part in islands, so nothing wakes them.
    static void park(btCollisionObject& co) { co.setActivationState(ISLAND_SLEEPING); }

    // Takes what the record has in the world out of it, users before what they use: actions before
    // the body, the motor before its ghost. `rigid` and `actions` are kept so a rebuild can put
    // the same ones back. Calling it again does nothing.
    void teardown(Record& r) {
        if (!r.built) {
            return;
        }
        if (r.actionsInWorld) {
            for (auto* a : r.actions) {
                world.removeAction(a);
            }
            r.actionsInWorld = false;
        }
        if (r.rigidInWorld) {
            world.removeRigidBody(r.rigid.get());
            r.rigidInWorld = false;
        }
        if (r.rigid) {
            r.rigid->setCollisionShape(nullptr); // its compound goes now; the next build gives it a new one
        }
        r.compound.reset();
        if (r.motor) {
            world.removeAction(r.motor.get());
            r.motor.reset();
        }
        for (auto& p : r.parts) {
            if (p.own) {
                world.removeCollisionObject(p.own.get());
            }
        }
        r.parts.clear();
        r.character = nullptr;
        r.characterPart = nullptr;
        r.hasSolid = false;
        r.hasTrigger = false;
        r.built = false;
    }

    // Expects a record that has been torn down. The parts are made first and enter the world in a
    // second pass, because characterPart needs the address of a part that no longer moves.
    void build(Record& r) {
        SceneObject& o = *r.object;
        const Vec3 position = o.position();
        const Quat rotation = o.rotation();
        const btTransform pose = transformOf(position, rotation);
        r.scale = absScale(o.lossyScale());
        r.lastPosition = r.triggerPosition = position;
        r.lastRotation = r.triggerRotation = rotation;
        r.built = true;

        r.parts.clear();
        r.parts.reserve(r.colliders.size());
        for (Collider* c : r.colliders) {
            Part p;
            p.collider = c;
            p.desc = c->shapeFor(r.scale);
            p.shape = makeShape(p.desc);
            if (p.shape) {
                p.shape->setUserPointer(c);
                if (auto* character = dynamic_cast<CharacterController*>(c)) {
                    if (r.character || r.body) {
                        Log::warning(c->identify() + ": a character needs an object of its own, without another "
                                                     "character or a RigidBody; it is left out of the world");
                    } else {
                        p.role = Part::Role::Character;
                        r.character = character;
                    }
                } else if (p.desc.trigger) {
                    // A trigger stays out of the compound even on an object with a RigidBody: it
                    // becomes a ghost of its own, moved by syncTriggers().
                    p.role = Part::Role::Trigger;
                } else {
                    p.role = r.body ? Part::Role::BodyPart : Part::Role::Static;
                }
            }
            r.parts.push_back(std::move(p));
        }

        for (auto& p : r.parts) {
            switch (p.role) {
            case Part::Role::Static: {
                auto co = std::make_unique<btCollisionObject>();
                co->setCollisionShape(p.shape.get());
                // The offset turns with the object: at (10, 0, 0), turned 90 degrees about y, an
                // offset of (0, 0, 1) puts the shape's centre at (11, 0, 0).
                co->setWorldTransform(pose * offsetOf(p.desc.offset));
                co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
                co->setUserPointer(&r);
                park(*co);
                world.addCollisionObject(co.get(), kStatic, kStaticMask);
                p.own = std::move(co);
                r.hasSolid = true;
                break;
            }
            case Part::Role::Trigger: {
                // Margins only matter to contact solving, which triggers never take part in; without one a box
                // keeps its sharp corners and overlaps are exact.
                if (p.desc.kind == Collider::Shape::Kind::Box) {
                    p.shape->setMargin(0);
                }
                auto ghost = std::make_unique<btGhostObject>();
                ghost->setCollisionShape(p.shape.get());
                ghost->setWorldTransform(pose * offsetOf(p.desc.offset));
                ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                         btCollisionObject::CF_STATIC_OBJECT);
                ghost->setUserPointer(&r);
                park(*ghost);
                world.addCollisionObject(ghost.get(), kTrigger, kTriggerMask);
                p.own = std::move(ghost);
                r.hasTrigger = true;
                break;
            }
            case Part::Role::Character:
                buildCharacter(r, p, position);
                break;
            case Part::Role::BodyPart:
            case Part::Role::None:
                break;
            }
        }
        if (r.body) {
            buildBody(r, pose);
        }
        r.dirty = false;
    }

    // A rebuild makes a new ghost and motor, so a falling character starts again from zero fall
    // speed.
    void buildCharacter(Record& r, Part& p, Vec3 position) {
        auto ghost = std::make_unique<CharacterGhost>(*r.object);
        // Upright whatever the object's rotation: the character only turns about y.
        const btTransform upright = offsetOf(position + p.desc.offset);
        ghost->setWorldTransform(upright);
        ghost->setCollisionShape(p.shape.get());
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_CHARACTER_OBJECT);
        ghost->setUserPointer(&r);
        world.addCollisionObject(ghost.get(), kCharacter, kCharacterMask);

        r.characterParams = paramsOf(*r.character);
        r.motor = std::make_unique<CharacterMotor>(ghost.get(), static_cast<btConvexShape*>(p.shape.get()),
                                                   r.characterParams.stepHeight, btVector3(0, 1, 0));
        // The controller's constructor turns its ghost about x (its up starts at +z): stand it up again.
        ghost->setWorldTransform(upright);
        // The world's gravity times the scale: at -9.81 a gravityScale of 2 gives -19.62, and 0
        // keeps the character from falling.
        r.motor->setGravity(world.getGravity() * r.characterParams.gravityScale);
        world.addAction(r.motor.get());
        p.own = std::move(ghost);
        r.characterPart = &p;
        r.hasSolid = true;
    }

    void buildBody(Record& r, const btTransform& pose) {
        r.compound = std::make_unique<btCompoundShape>();
        for (auto& p : r.parts) {
            if (p.role == Part::Role::BodyPart) {
                r.compound->addChildShape(offsetOf(p.desc.offset), p.shape.get());
            }
        }
        const BodyParams before = r.params;
        // Read before r.params is overwritten. `rigid` survives a teardown, so this tells whether
        // the body was dynamic before the rebuild.
        const bool wasDynamic = r.rigid && !before.kinematic;
        r.params = paramsOf(*r.body);
        const float mass = r.params.kinematic ? 0.0f : std::max(r.params.mass, kMinDynamicMass);
        btVector3 inertia(0, 0, 0);
        // Without child shapes there is nothing to compute inertia from: it stays zero, and the
        // body can move but torque won't turn it.
        if (!r.params.kinematic && r.compound->getNumChildShapes() > 0) {
            r.compound->calculateLocalInertia(mass, inertia);
        }
        if (!r.rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.compound.get(), inertia);
            info.m_startWorldTransform = pose;
            r.rigid = std::make_unique<btRigidBody>(info);
            r.rigid->setUserPointer(&r);
        }
        btRigidBody& b = *r.rigid;
        b.setCollisionShape(r.compound.get());
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
        b.setWorldTransform(pose);
        // Bullet works out a kinematic body's velocity from the difference between these two
        // transforms: left at an old pose, this one would make a rebuild look like a sudden jump.
        b.setInterpolationWorldTransform(pose);
        b.setDamping(r.params.drag, r.params.angularDrag);
        b.clearForces();
        // setMassProps() marks a zero-mass body static. Both flags are cleared so that a kinematic
        // body ends up with just its own, and a body turned dynamic with neither.
        int flags =
            b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (r.params.kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        b.setCollisionFlags(flags);
        // A body made dynamic starts at rest; one that stays dynamic keeps moving.
        if (!(wasDynamic && !r.params.kinematic)) {
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        }
        b.setInterpolationLinearVelocity(b.getLinearVelocity());
        b.setInterpolationAngularVelocity(b.getAngularVelocity());
        if (r.params.kinematic) {
            // The step refreshes bounds for active objects, so a kinematic body that fell asleep
            // would leave its bounds behind when code moves it.
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        }
        // Must come before addRigidBody(), which gives the world's gravity to a dynamic body
        // unless this flag is set.
        if (r.params.gravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
        world.addRigidBody(&b, kBody, kBodyMask);
        r.rigidInWorld = true;
        // A kinematic body runs no actions; they stay listed and go in when a later build finds it
        // dynamic.
        if (!r.params.kinematic) {
            for (auto* a : r.actions) {
                world.addAction(a);
            }
            r.actionsInWorld = true;
        }
        r.hasSolid = true;
    }

    // Field changes made by code (sizes, isTrigger, mass, kinematic, scale) mark the object for a rebuild.
    void detectChanges() {
        for (auto& owned : records) {
            Record& r = *owned;
            if (!r.built || r.dirty) {
                continue;
            }
            const Vec3 scale = absScale(r.object->lossyScale());
            bool changed = !(scale == r.scale);
            for (std::size_t i = 0; i < r.parts.size() && !changed; ++i) {
                // Each collider is asked afresh for its shape and the answer compared with the one
                // built. The pointers are live, because removeCollider() tears the parts down
                // before a collider can go.
                changed = !(r.parts[i].collider->shapeFor(scale) == r.parts[i].desc);
            }
            if (!changed && r.body) {
                changed = !(paramsOf(*r.body) == r.params);
            }
            if (!changed && r.character) {
                changed = !(paramsOf(*r.character) == r.characterParams);
            }
            if (changed) {
                markDirty(r);
            }
        }
    }

    // Several edits to an object between two calls cost one rebuild. Rebuilding replaces Bullet
    // objects but ends no contacts by itself: those are keyed by collider and looked at again in
    // the next detectTriggers().
    void flush() {
        if (!anyDirty) {
            return;
        }
        anyDirty = false;
        for (auto& owned : records) {
            Record& r = *owned;
            if (!r.dirty) {
                continue;
            }
            teardown(r);
            if (r.empty()) {
                r.dirty = false;
            } else {
                build(r);
            }
        }
        // Forget objects with nothing left in the world.
        auto gone = std::remove_if(records.begin(), records.end(), [&](const std::unique_ptr<Record>& r) {
            if (!r->empty()) {
                return false;
            }
            byObject.erase(r->object);
            return true;
        });
        records.erase(gone, records.end());
    }

    // ---- following objects

    void syncBeforeStep() {
        for (auto& owned : records) {
            Record& r = *owned;
            if (!r.hasSolid) {
                continue;
            }
            if (r.motor) {
                // Done even when the object hasn't moved: something picked up since the last step
                // may still be in the ghost's list and would block the character.
                static_cast<CharacterGhost*>(r.characterPart->own.get())->pruneOwn(&dispatcher);
            }
            const SceneObject& o = *r.object;
            const Vec3 position = o.position();
            const Quat rotation = o.rotation();
            // A pose equal to the remembered one is what physics itself wrote, or hasn't changed.
            // Without this check each step would teleport the bodies and wake the sleeping ones.
            if (position == r.lastPosition && rotation == r.lastRotation) {
                continue;
            }
            const btTransform pose = transformOf(position, rotation);
            for (auto& p : r.parts) {
                if (p.role == Part::Role::Static) {
                    p.own->setWorldTransform(pose * offsetOf(p.desc.offset));
                    // Parked objects are left out of the step's bounds update, so the broadphase
                    // learns of the move from this call.
                    world.updateSingleAabb(p.own.get());
                }
            }
            if (r.rigidInWorld) {
                r.rigid->setWorldTransform(pose);
                // For a kinematic body the interpolation transform is left behind: Bullet reads
                // the difference as velocity, which then counts in its contacts.
                if (!r.params.kinematic) {
                    // Moved by code: a teleport, keeping its velocity.
                    r.rigid->setInterpolationWorldTransform(pose);
                    r.rigid->activate(true);
                }
            }
            // Turning alone needs no warp, as the ghost is upright whatever the rotation.
            if (r.motor && !(position == r.lastPosition)) {
                r.motor->warp(toBt(position + r.characterPart->desc.offset));
                r.motor->stopFalling();
            }
            r.lastPosition = position;
            r.lastRotation = rotation;
        }
    }

    void writeBack() {
        movedAfterStep = false;
        for (auto& owned : records) {
            Record& r = *owned;
            SceneObject& o = *r.object;
            // A sleeping body hasn't moved, so the pose written last still stands.
            if (r.dynamic() && r.rigidInWorld && r.rigid->isActive()) {
                const btTransform& t = r.rigid->getWorldTransform();
                o.setPosition(fromBt(t.getOrigin()));
                o.setRotation(fromBt(t.getRotation()));
                // Read back from the object and not from Bullet: the comparison in
                // syncBeforeStep() is exact, and going through the object may round the pose.
                r.lastPosition = o.position();
                r.lastRotation = o.rotation();
                movedAfterStep = true;
            }
            if (r.motor) {
                const btVector3 origin = r.characterPart->own->getWorldTransform().getOrigin();
                // The inverse of buildCharacter(): a ghost centred at y = 3 with an offset of y =
                // 1 puts the object at y = 2.
                o.setPosition(fromBt(origin) - r.characterPart->desc.offset);
                r.lastPosition = o.position();
                r.lastRotation = o.rotation(); // the character turned it before the step
                movedAfterStep = true;
            }
        }
    }

    // Triggers follow their objects after the write-back, so a trigger on a moving body is where the body is.
    bool syncTriggers() {
        bool moved = false;
        for (auto& owned : records) {
            Record& r = *owned;
            if (!r.hasTrigger) {
                continue;
            }
            const Vec3 position = r.object->position();
            const Quat rotation = r.object->rotation();
            if (position == r.triggerPosition && rotation == r.triggerRotation) {
                continue;
            }
            const btTransform pose = transformOf(position, rotation);
            for (auto& p : r.parts) {
                if (p.role == Part::Role::Trigger) {
                    p.own->setWorldTransform(pose * offsetOf(p.desc.offset));
                    world.updateSingleAabb(p.own.get());
                }
            }
            r.triggerPosition = position;
            r.triggerRotation = rotation;
            moved = true;
        }
        return moved;
    }

    // The step computed its pairs before bodies moved; bring them up to date for exact trigger events.
    void refreshPairs() {
        for (auto& owned : records) {
            Record& r = *owned;
            if (r.dynamic() && r.rigidInWorld) {
                world.updateSingleAabb(r.rigid.get());
            }
            if (r.motor) {
                world.updateSingleAabb(r.characterPart->own.get());
            }
        }
        // Adds and drops pairs for the new bounds and, through ghostPairs, brings the ghosts'
        // overlap lists up to date.
        broadphase.calculateOverlappingPairs(&dispatcher);
    }

    // ---- triggers

    void detectTriggers() {
        // Collects the pairs touching now, then compares them with `contacts` from the last frame.
        // If a trigger touched A and B then and touches B and C now, A gets a leave, C an enter,
        // and B, present in both, no callback.
        now.clear();
        nowSet.clear();
        for (auto& owned : records) {
            Record& r = *owned;
            if (!r.hasTrigger) {
                continue;
            }
            for (auto& p : r.parts) {
                if (p.role != Part::Role::Trigger) {
                    continue;
                }
                auto* ghost = static_cast<btGhostObject*>(p.own.get());
                const int candidates = ghost->getNumOverlappingObjects();
                for (int i = 0; i < candidates; ++i) {
                    btCollisionObject* other = ghost->getOverlappingObject(i);
                    const auto* otherRecord = static_cast<const Record*>(other->getUserPointer());
                    // A trigger ignores its own object, its parents and its children, so one
                    // carried by a figure doesn't report the figure.
                    if (!otherRecord || related(*r.object, *otherRecord->object)) {
                        continue;
                    }
                    touching(*ghost, *other);
                    if (hits.size() > 1) {
                        sortByComponentOrder(hits);
                    }
                    for (Collider* hit : hits) {
                        PairKey key{p.collider, hit};
                        if (nowSet.insert(key).second) {
                            now.push_back(key);
                        }
                    }
                }
            }
        }

        // Ends first, in the order the contacts began; then begins, in the order they were found.
        auto ended = std::stable_partition(contacts.begin(), contacts.end(),
                                           [&](const Contact& c) { return nowSet.count(c.key) > 0; });
        for (auto it = ended; it != contacts.end(); ++it) {
            contactKeys.erase(it->key);
            // A contact whose enter was not delivered ends without a leave, so a receiver isn't
            // told of an end without a beginning.
            if (it->announced) {
                events.push_back({false, it->key, it->trigger, it->other});
            }
        }
        contacts.erase(ended, contacts.end());
        for (const PairKey& key : now) {
            if (contactKeys.insert(key).second) {
                Contact c{key, Ref<Collider>(const_cast<Collider*>(key.trigger)),
                          Ref<Collider>(const_cast<Collider*>(key.other)), false};
                events.push_back({true, key, c.trigger, c.other});
                contacts.push_back(std::move(c));
            }
        }
        // Last, when contacts and keys agree again: a callback may remove a collider and come back
        // through endContactsOf().
        deliver();
    }

    // The solid colliders of `other` that really touch the trigger now (into `hits`), by Bullet's GJK distance
    // between the shapes at their current poses: nothing carries over from an earlier frame, and no penetration
    // depth is computed, as only "touching or not" matters.
    void touching(const btGhostObject& ghost, const btCollisionObject& other) {
        hits.clear();
        const auto* trigger = static_cast<const btConvexShape*>(ghost.getCollisionShape());
        const btTransform& triggerPose = ghost.getWorldTransform();
        auto test = [&](const btCollisionShape* shape, const btTransform& pose, int childIndex) {
            if (!shape->isConvex()) {
                return;
            }
            const auto* convex = static_cast<const btConvexShape*>(shape);
            // The search needs a starting direction, and shapes with the same centre give none, so
            // x stands in.
            btVector3 guess = pose.getOrigin() - triggerPose.getOrigin();
            if (guess.fuzzyZero()) {
                guess.setValue(1, 0, 0);
            }
            btGjkEpaSolver2::sResults result;
            // Bullet counts a sphere's whole radius as margin, so for two spheres this is the
            // distance between centres. A trigger of radius 2 and a sphere of radius 0.5 with
            // centres 2.4 apart give 2.4 <= 2.5: a touch.
            const bool apart = btGjkEpaSolver2::Distance(trigger, triggerPose, convex, pose, guess, result);
            // Distance works on the shapes without their margins: add them back.
            const bool touch = apart ? result.distance <= trigger->getMargin() + convex->getMargin()
                                     : result.status == btGjkEpaSolver2::sResults::Penetrating;
            // If the solver fails, the shapes are neither apart nor penetrating and count as not
            // touching.
            if (!touch) {
                return;
            }
            Collider* c = colliderOf(other.getCollisionShape(), childIndex);
            if (c && std::find(hits.begin(), hits.end(), c) == hits.end()) {
                hits.push_back(c);
            }
        };
        const btCollisionShape* shape = other.getCollisionShape();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                test(compound->getChildShape(i), other.getWorldTransform() * compound->getChildTransform(i), i);
            }
        } else {
            test(shape, other.getWorldTransform(), -1);
        }
    }

    void endContactsOf(const Collider& collider) {
        auto ended = std::stable_partition(contacts.begin(), contacts.end(), [&](const Contact& c) {
            return c.key.trigger != &collider && c.key.other != &collider;
        });
        if (ended == contacts.end()) {
            return;
        }
        for (auto it = ended; it != contacts.end(); ++it) {
            contactKeys.erase(it->key);
            if (it->announced) {
                events.push_back({false, it->key, it->trigger, it->other});
            }
        }
        contacts.erase(ended, contacts.end());
        // Runs the leave callbacks at once, unless one is already running: then the outer
        // deliver() takes these from the queue.
        deliver();
    }

    Contact* findContact(const PairKey& key) {
        for (auto& c : contacts) {
            if (c.key == key) {
                return &c;
            }
        }
        return nullptr;
    }

    // One callback at a time; what a callback ends is queued behind it rather than delivered inside it.
    void deliver() {
        if (delivering) {
            return;
        }
        delivering = true;
        while (!events.empty()) {
            TriggerEvent e = std::move(events.front());
            events.pop_front();
            Collider* trigger = e.trigger.get();
            if (!trigger || !e.other.get()) {
                continue;
            }
            if (e.enter) {
                // When B and C enter together, B's callback may remove C: C's contact is then
                // gone, and its queued enter finds nothing and is dropped.
                Contact* c = findContact(e.key);
                if (!c || c->announced) {
                    continue; // ended before its enter was delivered: neither is
                }
                // Set before the callbacks, so that a collider removed inside one still gets its
                // leave queued.
                c->announced = true;
            }
            receivers.clear();
            // The components on the trigger's object are told, not those of the other collider.
            // They are copied as Refs since a callback may add or destroy components.
            for (const auto& component : trigger->object().components()) {
                receivers.emplace_back(component.get());
            }
            for (std::size_t i = 0; i < receivers.size(); ++i) {
                Component* receiver = receivers[i].get();
                // Looked up anew for each receiver: an earlier one may have destroyed it, and then
                // the rest are not called.
                Collider* other = e.other.get();
                if (!other) {
                    break;
                }
                if (!receiver || !receives(*receiver)) {
                    continue;
                }
                if (e.enter) {
                    ComponentHooks::triggerEnter(*receiver, *other);
                } else {
                    ComponentHooks::triggerLeave(*receiver, *other);
                }
            }
        }
        receivers.clear();
        delivering = false;
    }

    // ---- queries

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, TriggerQuery triggers) {
        // Builds pending changes so a collider added this frame can be hit. Objects already built
        // are tested at the pose of their last sync, not where code has moved them since.
        flush();
        const Vec3 dir = direction.normalized();
        // A proper direction has length 1 by now, so under 0.5 means there was none to normalise.
        // The negated comparison also rejects a NaN distance, and an infinite one would give an
        // endpoint that isn't finite.
        if (dir.length() < 0.5f || !(maxDistance > 0) || !std::isfinite(maxDistance)) {
            return std::nullopt;
        }
        const btVector3 from = toBt(origin);
        const btVector3 to = toBt(origin + dir * maxDistance);
        RayCallback callback(from, to);
        const bool withTriggers = triggers == TriggerQuery::Collide;
        // Bullet checks the ray's group against the object's mask and the ray's mask against the
        // object's group. Without triggers the group is 1, absent from kTriggerMask (44); with
        // them it is 1 + 8 = 9, and the 8 matches.
        callback.m_collisionFilterGroup = kQuery | (withTriggers ? kTriggerQuery : 0);
        callback.m_collisionFilterMask = kStatic | kBody | kCharacter | (withTriggers ? kTrigger : 0);
        world.rayTest(from, to, callback);
        if (!callback.hasHit()) {
            return std::nullopt;
        }
        Collider* collider = colliderOf(callback.m_collisionObject->getCollisionShape(), callback.childIndex);
        if (!collider) {
            return std::nullopt;
        }
        RaycastHit hit;
        hit.collider = collider;
        hit.point = fromBt(callback.m_hitPointWorld);
        hit.normal = fromBt(callback.m_hitNormalWorld.normalized());
        // The fraction runs from 0 at the origin to 1 at the far end: 0.25 of a 40 unit ray is 10.
        hit.distance = callback.m_closestHitFraction * maxDistance;
        return hit;
    }

    void pointerPass(PhysicsWorld& self) {
        // Cleared first, so no input, no camera or no hit all leave the pointer over nothing.
        pointerOver.reset();
        Input* input = engine.system<Input>();
        Camera* camera = input ? Camera::main(engine) : nullptr;
        if (!camera) {
            return;
        }
        auto hit = self.raycastFromCamera(*camera, input->pointerPosition(), -1,
                                          pointerHitsTriggers ? TriggerQuery::Collide : TriggerQuery::Ignore);
        if (!hit) {
            return;
        }
        pointerOver = hit->collider;
        // A list of its own: a callback that removes a collider can run deliver(), which clears
        // `receivers`.
        std::vector<Ref<Component>> targets;
        for (const auto& component : hit->collider->object().components()) {
            targets.emplace_back(component.get());
        }
        for (auto& ref : targets) {
            if (Component* c = ref.get(); c && receives(*c)) {
                ComponentHooks::pointerOver(*c);
            }
        }
    }

    // ---- listeners

    template <class F> void callListeners(const char* what, F&& call) {
        // Goes over a copy, as a listener may add or remove others. One added during the pass
        // waits for the next; one removed during it is missing from the live list and skipped.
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

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::beforeUpdate() {
    Impl& m = *impl_;
    // A frame longer than kMaxStep moves physics by that much and no more: after a hitch the
    // simulation falls behind the clock instead of taking one huge step.
    const float dt = std::min(m.engine.time().deltaTime(), kMaxStep);
    m.detectChanges();
    m.flush();
    m.syncBeforeStep();
    m.callListeners("before physics step", [&](PhysicsStepListener& l) { l.beforePhysicsStep(dt); });
    // Listeners may have changed bodies or colliders; this builds them before the step.
    m.flush();
    if (dt > 0) {
        // With no substeps allowed, Bullet advances by dt in one go. At dt 0 the step is left out,
        // but listeners, triggers and the pointer still run.
        m.world.stepSimulation(dt, 0);
    }
    m.writeBack();
    m.callListeners("after physics step", [&](PhysicsStepListener& l) { l.afterPhysicsStep(dt); });
    const bool triggersMoved = m.syncTriggers();
    if (triggersMoved || m.movedAfterStep) {
        m.refreshPairs();
    }
    m.detectTriggers();
    m.pointerPass(*this);
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->world.setGravity(toBt(gravity));
    // Bodies take the world's gravity when added: rebuild them (and the characters' fall) with the new one.
    for (auto& r : impl_->records) {
        // The rebuild waits for the next flush(). A dynamic body keeps its velocity through it.
        if (r->rigid || r->motor) {
            impl_->markDirty(*r);
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, TriggerQuery triggers) {
    return impl_->raycast(origin, direction, maxDistance, triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, TriggerQuery triggers) {
    return impl_->raycast(ray.origin, ray.direction, maxDistance, triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycastFromCamera(const Camera& camera, Vec2 viewport, float maxDistance,
                                                          TriggerQuery triggers) {
    const Ray ray = camera.viewportPointToRay(viewport);
    // A negative distance means as far as the camera's far clip; 0 is passed on and hits nothing.
    return impl_->raycast(ray.origin, ray.direction, maxDistance < 0 ? camera.farClip : maxDistance, triggers);
}

Collider* PhysicsWorld::pointerOverCollider() const {
    return impl_->pointerOver.get();
}

void PhysicsWorld::setPointerHitsTriggers(bool hits) {
    impl_->pointerHitsTriggers = hits;
}

std::size_t PhysicsWorld::contactCount() const {
    return impl_->contacts.size();
}

void PhysicsWorld::addCollider(Collider& collider) {
    Record& r = impl_->recordFor(collider.object());
    if (std::find(r.colliders.begin(), r.colliders.end(), &collider) == r.colliders.end()) {
        r.colliders.push_back(&collider);
    }
    impl_->markDirty(r);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    Impl& m = *impl_;
    if (Record* r = m.find(collider.object())) {
        r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), &collider), r->colliders.end());
        // Out of Bullet at once: the collider may be freed at the end of this frame.
        m.teardown(*r);
        // The teardown took the object's other colliders out as well; the next flush() puts those
        // back.
        m.markDirty(*r);
    }
    if (m.pointerOver.identity() == &collider) {
        m.pointerOver.reset();
    }
    // Last, as the leave callbacks may change the world again.
    m.endContactsOf(collider);
}

void PhysicsWorld::addBody(RigidBody& body) {
    Record& r = impl_->recordFor(body.object());
    // One body per object: a later one takes the earlier one's place, and removeBody() for the
    // replaced one does nothing.
    r.body = &body;
    impl_->markDirty(r);
}

void PhysicsWorld::removeBody(RigidBody& body) {
    if (Record* r = impl_->find(body.object()); r && r->body == &body) {
        r->body = nullptr;
        // Before the list is cleared and the body freed, as teardown() needs both to take them out
        // of the world. Solid colliders left on the object come back as static ones at the next
        // build.
        impl_->teardown(*r);
        // Actions were tied to this body; their owners see it gone and let go of them.
        r->actions.clear();
        r->rigid.reset();
        r->params = {};
        impl_->markDirty(*r);
    }
}

void PhysicsWorld::addStepListener(Component& owner, PhysicsStepListener& listener) {
    // Registering again replaces the old entry, so a listener runs once per pass, in the place of
    // its latest registration.
    removeStepListener(listener);
    impl_->listeners.push_back({Ref<Component>(&owner), &listener});
}

void PhysicsWorld::removeStepListener(PhysicsStepListener& listener) {
    auto& list = impl_->listeners;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Impl::Listener& l) { return l.listener == &listener; }),
        list.end());
}

void PhysicsWorld::flushChanges() {
    impl_->flush();
}

btRigidBody* PhysicsWorld::bulletBody(const RigidBody& body) {
    // Builds a body added this frame first. The pointer holds across rebuilds until the RigidBody
    // is removed; null if this is not the object's current body.
    impl_->flush();
    Record* r = impl_->find(body.object());
    return r && r->body == &body ? r->rigid.get() : nullptr;
}

void PhysicsWorld::attachAction(const RigidBody& body, btActionInterface& action) {
    Impl& m = *impl_;
    Record* r = m.find(body.object());
    // Does nothing until the body has been built; bulletBody() makes sure of that. The action
    // isn't owned, so it must be detached, or its body removed, before it is freed.
    if (!r || r->body != &body || !r->rigid) {
        return;
    }
    if (std::find(r->actions.begin(), r->actions.end(), &action) != r->actions.end()) {
        return;
    }
    r->actions.push_back(&action);
    if (r->actionsInWorld) {
        m.world.addAction(&action);
    }
}

bool PhysicsWorld::isAttached(const btActionInterface& action) const {
    // Also true while the body is kinematic and the action waits outside the world; false once
    // removeBody() has cleared the list.
    return std::any_of(impl_->records.begin(), impl_->records.end(), [&](const std::unique_ptr<Record>& r) {
        return std::find(r->actions.begin(), r->actions.end(), &action) != r->actions.end();
    });
}

void PhysicsWorld::detachAction(btActionInterface& action) {
    Impl& m = *impl_;
    for (auto& r : m.records) {
        auto it = std::find(r->actions.begin(), r->actions.end(), &action);
        if (it == r->actions.end()) {
            continue;
        }
        if (r->actionsInWorld) {
            m.world.removeAction(&action);
        }
        r->actions.erase(it);
    }
}

btKinematicCharacterController* PhysicsWorld::bulletCharacter(const CharacterController& character) {
    // Unlike a body, the motor is made anew by each rebuild, so ask for it each time rather than
    // keep the pointer.
    impl_->flush();
    Record* r = impl_->find(character.object());
    return r && r->character == &character ? r->motor.get() : nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    // Handed out without a flush(), so changes still marked dirty aren't in it yet.
    return impl_->world;
}

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<RigidBody>("RigidBody");
    registry.add<CharacterController>("CharacterController");
    registry.add<Vehicle>("Vehicle");
    registry.add<VehicleInput>("VehicleInput");
}

} // namespace errands
