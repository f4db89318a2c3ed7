/*
 * Keeps trigger volumes in step with their objects, works out which colliders touch them, and
 * reports the differences as enter and leave callbacks. syncTriggers moves the volumes and
 * refreshPairs updates the bounds of moving things; detectTriggers relies on both. It narrows the
 * pairs down by boxes, tests them exactly in touching and compares the result with the stored
 * contacts. Changes go through one event queue that deliver empties, so a callback that alters the
 * world adds to the queue and does not start a nested round.
 */
#include "platform/physics/PhysicsWorldImpl.h"

// Trigger volumes: which colliders touch them now, and the enter and leave callbacks, one at a time.

namespace errands {

bool PhysicsWorld::Impl::syncTriggers() {
    bool moved = false;
    for (Record* listed : triggers) {
        // The call stands on the left so that it still runs once moved is true; the other way
        // round, later volumes would be skipped.
        moved = followTriggers(*listed) || moved;
    }
    if (SceneObject::watchedPoseClock() > parkedTriggerSeen) {
        parkedTriggerSeen = SceneObject::poseClock();
        for (Record* listed : parkedTriggers) {
            if (followTriggers(*listed)) {
                // The grid holds the bounds of parked volumes only, so it is these moves that make
                // it stale.
                triggerGridDirty = true;
                moved = true;
            }
        }
    }
    return moved;
}

// Moves the volumes without a rebuild and tells whether the pose really differs. The clock is a
// cheap first test; the comparison of values then filters out an object that was moved and put
// back.
bool PhysicsWorld::Impl::followTriggers(Record& r) {
    if (!r.hasTrigger || !r.object->poseChangedSince(r.triggerSeen)) {
        return false;
    }
    r.triggerSeen = SceneObject::poseClock();
    const Vec3 position = r.object->position();
    const Quat rotation = r.object->rotation();
    if (position == r.triggerPosition && rotation == r.triggerRotation) {
        return false;
    }
    const btTransform pose = transformOf(position, rotation);
    for (auto& p : r.parts) {
        if (p.role == Part::Role::Trigger) {
            p.own->setWorldTransform(pose * offsetOf(p.desc.offset));
        }
    }
    r.triggerPosition = position;
    r.triggerRotation = rotation;
    return true;
}

// Files fresh bounds for moving bodies and characters in the broadphase. detectTriggers reads
// those stored bounds, so a body moved without this would be looked up at its old place.
void PhysicsWorld::Impl::refreshPairs() {
    for (Record* listed : movers) {
        Record& r = *listed;
        if (r.dynamic() && r.rigidInWorld) {
            world.updateSingleAabb(r.rigid.get());
        }
        if (r.motor) {
            world.updateSingleAabb(r.characterPart->own.get());
        }
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
}

// The one object of a record that can set off a trigger. Static colliders give null and so never
// do. The order does not matter, as partOf refuses a character on an object with a body.
const btCollisionObject* PhysicsWorld::Impl::pairedObject(const Record& r) {
    if (r.rigidInWorld) {
        return r.rigid.get();
    }
    if (r.motor) {
        return r.characterPart->own.get();
    }
    return nullptr;
}

namespace {
TriggerGrid::Box boundsOf(const btCollisionObject& o) {
    btVector3 low, high;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), low, high);
    return {fromBt(low), fromBt(high)};
}
} // namespace

// The two lists run in parallel: the grid answers with an index into gridBoxes, and the same index
// in gridParts names the record and part. These stay valid until a teardown or relist, both of
// which ask for a rebuild.
void PhysicsWorld::Impl::rebuildTriggerGrid() {
    triggerGridDirty = false;
    gridParts.clear();
    gridBoxes.clear();
    for (Record* listed : parkedTriggers) {
        for (std::size_t i = 0; i < listed->parts.size(); ++i) {
            const Part& p = listed->parts[i];
            if (p.role == Part::Role::Trigger) {
                gridParts.push_back({listed, i});
                gridBoxes.push_back(boundsOf(*p.own));
            }
        }
    }
    triggerGrid.rebuild(gridBoxes);
}

void PhysicsWorld::Impl::detectTriggers() {
    now.clear();
    nowSet.clear();
    if (triggerGridDirty) {
        rebuildTriggerGrid();
    }
    // Every body and character in the world is looked up by its bounds (as the broadphase last filed them) among
    // the volumes; the pairs found are then taken in record order, volume part order and the other's record order.
    candidates.clear();
    for (Record* listed : active) {
        const btCollisionObject* other = pairedObject(*listed);
        if (!other || !other->getBroadphaseHandle()) {
            continue;
        }
        const btBroadphaseProxy& proxy = *other->getBroadphaseHandle();
        const TriggerGrid::Box box{fromBt(proxy.m_aabbMin), fromBt(proxy.m_aabbMax)};
        triggerGrid.overlapping(box, [&](std::size_t i) {
            candidates.push_back({gridParts[i].record, gridParts[i].part, listed, other});
        });
        // Volumes on active records are not in the grid, so each is compared directly. Boxes that
        // just touch count as overlapping; the exact test comes later.
        for (Record* moving : triggers) {
            for (std::size_t i = 0; i < moving->parts.size(); ++i) {
                const Part& p = moving->parts[i];
                if (p.role != Part::Role::Trigger) {
                    continue;
                }
                const TriggerGrid::Box volume = boundsOf(*p.own);
                if (volume.min.x <= box.max.x && box.min.x <= volume.max.x && volume.min.y <= box.max.y &&
                    box.min.y <= volume.max.y && volume.min.z <= box.max.z && box.min.z <= volume.max.z) {
                    candidates.push_back({moving, i, listed, other});
                }
            }
        }
    }
    // Without this, the order of callbacks would depend on how the grid and the lists happen to
    // return the pairs.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.trigger != b.trigger) {
            return a.trigger->serial < b.trigger->serial;
        }
        if (a.part != b.part) {
            return a.part < b.part;
        }
        return a.other->serial < b.other->serial;
    });
    for (const Candidate& c : candidates) {
        Record& r = *c.trigger;
        // A volume takes no notice of bodies or characters related to its own object.
        if (!r.hasTrigger || related(*r.object, *c.other->object)) {
            continue;
        }
        const Part& p = r.parts[c.part];
        touching(*static_cast<const btGhostObject*>(p.own.get()), *c.object);
        if (hits.size() > 1) {
            sortByComponentOrder(hits);
        }
        for (Collider* hit : hits) {
            PairKey key{p.collider, hit};
            // The set tells whether a pair is already known, while the list keeps the order in
            // which pairs were found, which later decides the order of the enters.
            if (nowSet.insert(key).second) {
                now.push_back(key);
            }
        }
    }

    // Ends first, in the order the contacts began; then begins, in the order they were found.
    auto ended = std::stable_partition(contacts.begin(), contacts.end(),
                                       [&](const Contact& c) { return nowSet.count(c.key) > 0; });
    for (auto it = ended; it != contacts.end(); ++it) {
        contactKeys.erase(it->key);
        // If the enter was never delivered, the receivers know nothing of this contact and must
        // not get a leave for it.
        if (it->announced) {
            events.push_back({false, it->key, it->trigger, it->other});
        }
    }
    contacts.erase(ended, contacts.end());
    for (const PairKey& key : now) {
        if (contactKeys.insert(key).second) {
            Contact c{key, Ref<Collider>(const_cast<Collider*>(key.trigger)),
                      Ref<Collider>(const_cast<Collider*>(key.other)), false};
            // The event copies the references before the contact is moved into the list. The
            // contact starts unannounced; deliver changes that.
            events.push_back({true, key, c.trigger, c.other});
            contacts.push_back(std::move(c));
        }
    }
    // Comes last, when contacts and contactKeys already agree, because callbacks may end contacts
    // again.
    deliver();
}

// Fills hits with the colliders of the other object that overlap the volume. Children of a
// compound are tested one by one, so a body with several colliders can report just some of them.
// The volume's own shape has to be convex.
void PhysicsWorld::Impl::touching(const btGhostObject& ghost, const btCollisionObject& other) {
    hits.clear();
    const auto* trigger = static_cast<const btConvexShape*>(ghost.getCollisionShape());
    const btTransform& triggerPose = ghost.getWorldTransform();
    // A box without a margin against a sphere (a point with the sphere's radius as its margin) has an exact
    // answer: the distance from the centre to the box. Far cheaper than GJK, and what GJK converges to.
    const bool sharpBox = trigger->getShapeType() == BOX_SHAPE_PROXYTYPE && trigger->getMargin() == 0;
    const btVector3 halfExtents =
        sharpBox ? static_cast<const btBoxShape*>(trigger)->getHalfExtentsWithoutMargin() : btVector3(0, 0, 0);
    auto test = [&](const btCollisionShape* shape, const btTransform& pose, int childIndex) {
        if (!shape->isConvex()) {
            return;
        }
        const auto* convex = static_cast<const btConvexShape*>(shape);
        bool touch = false;
        if (sharpBox && shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            // Takes the sphere's centre into the box's frame and measures how far it lies outside
            // on each axis. With half extents of 1 and radius 1, a centre at (2, 0.5, 0) is 1
            // outside and touches; at (2, 2, 0) the squared distance is 2, more than 1, and it
            // does not.
            const btVector3 local = triggerPose.invXform(pose.getOrigin());
            btVector3 outside(0, 0, 0);
            for (int axis = 0; axis < 3; ++axis) {
                const btScalar excess = std::fabs(local[axis]) - halfExtents[axis];
                outside[axis] = excess > 0 ? excess : 0;
            }
            const btScalar radius = convex->getMargin();
            touch = outside.length2() <= radius * radius;
        } else {
            // The solver needs a direction to start from. Shapes with the same centre give none,
            // so the x axis stands in.
            btVector3 guess = pose.getOrigin() - triggerPose.getOrigin();
            if (guess.fuzzyZero()) {
                guess.setValue(1, 0, 0);
            }
            btGjkEpaSolver2::sResults result;
            // False can mean an overlap or that the solver failed, so the status is checked and a
            // failure counts as no touch.
            const bool apart = btGjkEpaSolver2::Distance(trigger, triggerPose, convex, pose, guess, result);
            // Distance works on the shapes without their margins: add them back.
            touch = apart ? result.distance <= trigger->getMargin() + convex->getMargin()
                          : result.status == btGjkEpaSolver2::sResults::Penetrating;
        }
        if (!touch) {
            return;
        }
        Collider* c = colliderOf(other.getCollisionShape(), childIndex);
        // Several children may lead to the same collider, which should be listed once.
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

// Tests each volume's bounds first and runs the exact ray test only on those the ray passes. Hits
// go into the caller's callback, which already holds the nearest solid hit.
void PhysicsWorld::Impl::raycastTriggers(const btVector3& from, const btVector3& to, RayCallback& callback) {
    btTransform fromPose = btTransform::getIdentity();
    btTransform toPose = btTransform::getIdentity();
    fromPose.setOrigin(from);
    toPose.setOrigin(to);
    for (const auto* list : {&triggers, &parkedTriggers}) {
        for (Record* listed : *list) {
            for (auto& p : listed->parts) {
                if (p.role != Part::Role::Trigger) {
                    continue;
                }
                btVector3 low, high;
                p.own->getCollisionShape()->getAabb(p.own->getWorldTransform(), low, high);
                // A copy, because btRayAabb overwrites it. Starting from the closest hit so far
                // skips volumes that begin behind it.
                btScalar fraction = callback.m_closestHitFraction;
                btVector3 normal;
                if (btRayAabb(from, to, low, high, fraction, normal)) {
                    btCollisionWorld::rayTestSingle(fromPose, toPose, p.own.get(), p.own->getCollisionShape(),
                                                    p.own->getWorldTransform(), callback);
                }
            }
        }
    }
}

// Ends the contacts in which the collider is the volume or the visitor, and queues their leaves.
// removeCollider calls it last, while the collider can still be passed to callbacks.
void PhysicsWorld::Impl::endContactsOf(const Collider& collider) {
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
    deliver();
}

// Null means that the contact has ended. The pointer goes into a vector and is good only until
// contacts changes.
Contact* PhysicsWorld::Impl::findContact(const PairKey& key) {
    for (auto& c : contacts) {
        if (c.key == key) {
            return &c;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::deliver() {
    // A callback that removes a collider comes back here through endContactsOf. Its events are
    // already queued, so the outer loop delivers them after the current one.
    if (delivering) {
        return;
    }
    delivering = true;
    while (!events.empty()) {
        // Taken out of the queue before any callback runs, as callbacks may add events to it.
        TriggerEvent e = std::move(events.front());
        events.pop_front();
        Collider* trigger = e.trigger.get();
        if (!trigger || !e.other.get()) {
            continue;
        }
        if (e.enter) {
            Contact* c = findContact(e.key);
            if (!c || c->announced) {
                continue; // ended before its enter was delivered: neither is
            }
            // Set before the callbacks: if one of them ends this very contact, the matching leave
            // is then queued.
            c->announced = true;
        }
        receivers.clear();
        for (const auto& component : trigger->object().components()) {
            receivers.emplace_back(component.get());
        }
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            Component* receiver = receivers[i].get();
            // Fetched again for each receiver, since the one before may have destroyed the
            // collider; the rest are then not called.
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

} // namespace errands
