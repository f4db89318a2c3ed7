/*
 * Keeps one Record per scene object and turns its colliders, rigid body or character into Bullet
 * objects. Adding or changing something edits the record and marks it dirty; flush later tears
 * dirty records down, builds them again, drops the empty ones and sorts the rest into the lists
 * that the trigger code walks. Removing a collider or body tears the record down at once, since
 * flush may come too late for the freed component. detectChanges finds the changes that no setter
 * reports, such as a new scale. Calls that hand out a Bullet pointer flush first, so that the
 * pointer matches the current components.
 */
#include "platform/physics/PhysicsWorldImpl.h"

// Building Bullet objects for colliders, rigid bodies and characters, and the glue the vehicle and character use.

namespace errands::physics_detail {

// Collision objects built in this file carry their Record as user pointer, which is what makes the
// cast valid. An object without a record, or a record without a scene object, counts as foreign.
bool CharacterGhost::owns(const btCollisionObject* other) const {
    const auto* record = other ? static_cast<const Record*>(other->getUserPointer()) : nullptr;
    return record && record->object && related(owner_, *record->object);
}

// A pair refused here enters neither the ghost's overlap list nor its pair cache, so the character
// does not collide with colliders of its own object family.
void CharacterGhost::addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* thisProxy) {
    if (owns(static_cast<btCollisionObject*>(otherProxy->m_clientObject))) {
        return;
    }
    btPairCachingGhostObject::addOverlappingObjectInternal(otherProxy, thisProxy);
}

// The filter above runs only when an overlap begins. This drops overlaps accepted earlier whose
// objects have become related since, for example by reparenting.
void CharacterGhost::pruneOwn(btDispatcher* dispatcher) {
    // Walked from the end because removal fills the gap with the last entry, which has already
    // been looked at.
    for (int i = getNumOverlappingObjects() - 1; i >= 0; --i) {
        btCollisionObject* other = getOverlappingObject(i);
        if (owns(other)) {
            removeOverlappingObjectInternal(other->getBroadphaseHandle(), dispatcher, getBroadphaseHandle());
        }
    }
}

} // namespace errands::physics_detail

namespace errands {

Record* PhysicsWorld::Impl::find(const SceneObject& o) const {
    auto it = byObject.find(&o);
    return it == byObject.end() ? nullptr : it->second;
}

// The reference outlives growth of the records list, as the list holds pointers to records. It
// ends when flush drops the record for being empty. The serial rises with creation and gives
// detectTriggers its order.
Record& PhysicsWorld::Impl::recordFor(SceneObject& o) {
    if (Record* r = find(o)) {
        return *r;
    }
    auto owned = std::make_unique<Record>();
    owned->object = &o;
    owned->serial = nextSerial++;
    Record& r = *owned;
    records.push_back(std::move(owned));
    byObject[&o] = &r;
    return r;
}

// Both flags are needed: flush returns at once when anyDirty is false, so a record's own flag
// would go unseen without it.
void PhysicsWorld::Impl::markDirty(Record& r) {
    r.dirty = true;
    anyDirty = true;
}

// Undoes build, but keeps the btRigidBody, its params and the list of actions, from which
// buildBody carries velocity and attachments over. A second call does nothing, so removal can tear
// down now and flush can do so again later.
void PhysicsWorld::Impl::teardown(Record& r) {
    if (!r.built) {
        return;
    }
    // Only their place in the world ends here. They stay in r.actions, and buildBody adds them
    // again if the body is dynamic.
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
    // The motor holds plain pointers to the ghost and shape owned by a part, so it has to go
    // before the parts are cleared.
    if (r.motor) {
        world.removeAction(r.motor.get());
        r.motor.reset();
    }
    // Triggers never entered Bullet's world, and body parts have no collision object of their own,
    // so this takes out statics and characters.
    for (auto& p : r.parts) {
        if (p.own && p.role != Part::Role::Trigger) {
            world.removeCollisionObject(p.own.get());
        }
    }
    // The grid refers to this record's parts by index, and those indices mean nothing once the
    // parts are cleared.
    if (r.hasTrigger) {
        triggerGridDirty = true;
    }
    r.parts.clear();
    r.character = nullptr;
    r.characterPart = nullptr;
    r.hasSolid = false;
    r.hasTrigger = false;
    r.built = false;
}

// Expects a record that is new or torn down. The scale, pose and clock values stored first are
// what detectChanges and followTriggers later compare with, so they must describe the state that
// is built here.
void PhysicsWorld::Impl::build(Record& r) {
    SceneObject& o = *r.object;
    const Vec3 position = o.position();
    const Quat rotation = o.rotation();
    const btTransform pose = transformOf(position, rotation);
    r.scale = absScale(o.lossyScale());
    r.lastPosition = r.triggerPosition = position;
    r.lastRotation = r.triggerRotation = rotation;
    r.scaleSeen = r.solidSeen = r.triggerSeen = SceneObject::poseClock();
    r.built = true;

    r.parts.clear();
    r.parts.reserve(r.colliders.size());
    for (Collider* c : r.colliders) {
        r.parts.push_back(partOf(r, *c));
    }
    // Starts only when the parts list is complete: buildCharacter keeps a pointer to its element,
    // which a later push_back could move.
    for (auto& p : r.parts) {
        switch (p.role) {
        case Part::Role::Static:
            buildStatic(r, p, pose);
            break;
        case Part::Role::Trigger:
            buildTrigger(r, p, pose);
            break;
        case Part::Role::Character:
            buildCharacter(r, p, position);
            break;
        // Body parts are gathered into one shape by buildBody below. A part without a role, such
        // as a refused character, gets no collision object.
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

// Chooses the part's role. The character test comes first, so a character does not become a
// trigger; a trigger stays one with or without a body; any other collider is a BodyPart if the
// object has a RigidBody and Static if not.
Part PhysicsWorld::Impl::partOf(Record& r, Collider& c) {
    Part p;
    p.collider = &c;
    p.desc = c.shapeFor(r.scale);
    p.shape = makeShape(p.desc);
    if (!p.shape) {
        return p;
    }
    // Shapes point to their Collider while collision objects point to their Record, so a cast must
    // match the kind of object it reads from.
    p.shape->setUserPointer(&c);
    if (auto* character = dynamic_cast<CharacterController*>(&c)) {
        if (r.character || r.body) {
            Log::warning(c.identify() + ": a character needs an object of its own, without another "
                                        "character or a RigidBody; it is left out of the world");
        } else {
            p.role = Part::Role::Character;
            // Set while the parts are still being made, so that a second character on the object
            // is refused. The first in collider order wins.
            r.character = character;
        }
    } else if (p.desc.trigger) {
        p.role = Part::Role::Trigger;
    } else {
        p.role = r.body ? Part::Role::BodyPart : Part::Role::Static;
    }
    return p;
}

void PhysicsWorld::Impl::buildStatic(Record& r, Part& p, const btTransform& pose) {
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(p.shape.get());
    // The offset turns with the object. With the object at (10, 0, 0), turned half round about y,
    // an offset of (1, 0, 0) puts the shape at (9, 0, 0).
    co->setWorldTransform(pose * offsetOf(p.desc.offset));
    co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    co->setUserPointer(&r);
    park(*co);
    world.addCollisionObject(co.get(), kStatic, kStaticMask);
    p.own = std::move(co);
    r.hasSolid = true;
}

void PhysicsWorld::Impl::buildTrigger(Record& r, Part& p, const btTransform& pose) {
    // Margins only matter to contact solving, which triggers never take part in; without one a box keeps its sharp
    // corners and overlaps are exact.
    if (p.desc.kind == Collider::Shape::Kind::Box) {
        // A margin of exactly 0 is also what touching looks for before it takes its short box
        // against sphere test.
        p.shape->setMargin(0);
    }
    auto ghost = std::make_unique<btGhostObject>();
    ghost->setCollisionShape(p.shape.get());
    ghost->setWorldTransform(pose * offsetOf(p.desc.offset));
    ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             btCollisionObject::CF_STATIC_OBJECT);
    ghost->setUserPointer(&r);
    // Kept out of Bullet's world (see detectTriggers): it only holds the volume's shape and pose.
    p.own = std::move(ghost);
    r.hasTrigger = true;
}

void PhysicsWorld::Impl::buildCharacter(Record& r, Part& p, Vec3 position) {
    auto ghost = std::make_unique<CharacterGhost>(*r.object);
    // Upright whatever the object's rotation: the character only turns about y.
    const btTransform upright = offsetOf(position + p.desc.offset);
    ghost->setWorldTransform(upright);
    ghost->setCollisionShape(p.shape.get());
    ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_CHARACTER_OBJECT);
    ghost->setUserPointer(&r);
    // Added with pose and shape already set, because Bullet computes the broadphase bounds from
    // them at this point.
    world.addCollisionObject(ghost.get(), kCharacter, kCharacterMask);

    r.characterParams = paramsOf(*r.character);
    // The motor stores plain pointers to the ghost and the shape. The cast relies on a character's
    // shape being convex.
    r.motor = std::make_unique<CharacterMotor>(ghost.get(), static_cast<btConvexShape*>(p.shape.get()),
                                               r.characterParams.stepHeight, btVector3(0, 1, 0));
    // The controller's constructor turns its ghost about x (its up starts at +z): stand it up again.
    ghost->setWorldTransform(upright);
    r.motor->setGravity(world.getGravity() * r.characterParams.gravityScale);
    world.addAction(r.motor.get());
    // Moving the unique_ptr leaves the ghost at its address, so the motor's pointer stays good.
    p.own = std::move(ghost);
    r.characterPart = &p;
    r.hasSolid = true;
}

// Creates the btRigidBody once and then reconfigures it on later builds, so that pointers held by
// actions and the velocity survive. The body must be out of the world here, which teardown sees
// to.
void PhysicsWorld::Impl::buildBody(Record& r, const btTransform& pose) {
    r.compound = std::make_unique<btCompoundShape>();
    Part* single = nullptr;
    int count = 0;
    for (auto& p : r.parts) {
        if (p.role == Part::Role::BodyPart) {
            r.compound->addChildShape(offsetOf(p.desc.offset), p.shape.get());
            single = &p;
            ++count;
        }
    }
    // One shape at the body's origin is the body's shape itself: no compound to go through for its bounds and
    // contacts. (The compound still gives the inertia, as before.)
    btCollisionShape* shape = r.compound.get();
    if (count == 1 && single->desc.offset == Vec3{0, 0, 0}) {
        shape = single->shape.get();
    }
    // Read before the params are replaced: the old kinematic flag decides below whether the
    // velocity is kept.
    const BodyParams before = r.params;
    const bool wasDynamic = r.rigid && !before.kinematic;
    r.params = paramsOf(*r.body);
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body is lifted to at least
    // kMinDynamicMass.
    const float mass = r.params.kinematic ? 0.0f : std::max(r.params.mass, kMinDynamicMass);
    btVector3 inertia(0, 0, 0);
    // Without child shapes the inertia stays zero, which Bullet treats as endless resistance: such
    // a body can fall but contacts and torques do not turn it.
    if (!r.params.kinematic && r.compound->getNumChildShapes() > 0) {
        r.compound->calculateLocalInertia(mass, inertia);
    }
    if (!r.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        r.rigid = std::make_unique<btRigidBody>(info);
        r.rigid->setUserPointer(&r);
    }
    btRigidBody& b = *r.rigid;
    b.setCollisionShape(shape);
    b.setMassProps(mass, inertia);
    b.updateInertiaTensor();
    b.setWorldTransform(pose);
    // Bullet interpolates from a separate transform and separate velocities. They are matched to
    // the real ones here and below, or the body would be shown on its way from the old pose.
    b.setInterpolationWorldTransform(pose);
    b.setDamping(r.params.drag, r.params.angularDrag);
    b.clearForces();
    // setMassProps marks a body of zero mass as static, so that bit is cleared together with the
    // kinematic one before the wanted flag is set.
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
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
    // The forced call is needed because the plain setter refuses to leave DISABLE_DEACTIVATION,
    // which would keep a formerly kinematic body awake for good.
    if (r.params.kinematic) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // Has to be settled before addRigidBody, which gives a dynamic body the world's gravity unless
    // this flag is set. The explicit zero clears gravity left from an earlier build.
    if (r.params.gravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    world.addRigidBody(&b, kBody, kBodyMask);
    r.rigidInWorld = true;
    // Actions of a kinematic body wait in the list and join the world when a rebuild makes it
    // dynamic.
    if (!r.params.kinematic) {
        for (auto* a : r.actions) {
            world.addAction(a);
        }
        r.actionsInWorld = true;
    }
    r.hasSolid = true;
}

// Active records are looked at on each call. Parked ones are looked at only when the watched pose
// clock has passed the last look, so a still scene costs one comparison for them.
void PhysicsWorld::Impl::detectChanges() {
    for (Record* listed : active) {
        detectChanges(*listed);
    }
    if (SceneObject::watchedPoseClock() > parkedScaleSeen) {
        parkedScaleSeen = SceneObject::poseClock();
        for (Record* listed : parked) {
            detectChanges(*listed);
        }
    }
}

void PhysicsWorld::Impl::detectChanges(Record& r) {
    if (!r.built || r.dirty) {
        return;
    }
    Vec3 scale = r.scale;
    // The world scale is worked out again only after a pose change. r.scale is left alone, as
    // build stores the new value.
    if (r.object->poseChangedSince(r.scaleSeen)) {
        scale = absScale(r.object->lossyScale());
        r.scaleSeen = SceneObject::poseClock();
    }
    bool changed = !(scale == r.scale);
    // Colliders' setters mark their records themselves; a character's sizes are plain fields, read here.
    for (std::size_t i = 0; i < r.parts.size() && !changed && r.character; ++i) {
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

// Applies the pending changes in one go: five setter calls on one object between two flushes cost
// a single rebuild.
void PhysicsWorld::Impl::flush() {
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
        // Must go with the record, or the map would keep a pointer to freed memory and a later
        // object at the same address would find it.
        byObject.erase(r->object);
        return true;
    });
    records.erase(gone, records.end());
    // The lists hold plain pointers, some of them perhaps to records just freed, so they are
    // filled anew.
    relist();
}

// An object with a wall and a trigger but no body lands in parked, parkedSolids and
// parkedTriggers. Given a RigidBody, it moves to active, solids and triggers at the next flush.
void PhysicsWorld::Impl::relist() {
    triggerGridDirty = true;
    for (auto* list : {&active, &parked, &solids, &parkedSolids, &movers, &triggers, &parkedTriggers}) {
        list->clear();
    }
    for (auto& owned : records) {
        Record& r = *owned;
        const bool isParked = !r.rigid && !r.motor;
        if (isParked) {
            // Nothing of it moves by itself: code moving it (or a parent) is what makes it worth a look.
            r.object->watchPose();
        }
        (isParked ? parked : active).push_back(&r);
        if (r.hasSolid) {
            (isParked ? parkedSolids : solids).push_back(&r);
        }
        if (r.dynamic() || r.motor) {
            movers.push_back(&r);
        }
        if (r.hasTrigger) {
            (isParked ? parkedTriggers : triggers).push_back(&r);
        }
    }
}

// Adding the same collider twice keeps one entry but still asks for a rebuild.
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
        // The teardown also took out the object's other colliders. This mark makes flush build
        // them again, or drop the record if nothing is left.
        m.markDirty(*r);
    }
    if (m.pointerOver.identity() == &collider) {
        m.pointerOver.reset();
    }
    // Last, as the leave callbacks may change the world again.
    m.endContactsOf(collider);
}

// A collider that is not registered may still call this from a setter; it is ignored and no record
// is made for it.
void PhysicsWorld::colliderChanged(Collider& collider) {
    Record* r = impl_->find(collider.object());
    if (r && std::find(r->colliders.begin(), r->colliders.end(), &collider) != r->colliders.end()) {
        impl_->markDirty(*r);
    }
}

// The whole record is rebuilt because colliders already on the object change from Static to
// BodyPart.
void PhysicsWorld::addBody(RigidBody& body) {
    Record& r = impl_->recordFor(body.object());
    r.body = &body;
    impl_->markDirty(r);
}

void PhysicsWorld::removeBody(RigidBody& body) {
    // If another RigidBody has taken this one's place in the record, the newer one is left as it
    // is.
    if (Record* r = impl_->find(body.object()); r && r->body == &body) {
        r->body = nullptr;
        impl_->teardown(*r);
        // Actions were tied to this body; their owners see it gone and let go of them.
        r->actions.clear();
        // Freed only after teardown has taken it out of the world. A body added later is therefore
        // new and starts at rest.
        r->rigid.reset();
        r->params = {};
        impl_->markDirty(*r);
    }
}

// The pointer stays the same through rebuilds until removeBody. It is null if this body is not the
// one in the record.
btRigidBody* PhysicsWorld::bulletBody(const RigidBody& body) {
    impl_->flush();
    Record* r = impl_->find(body.object());
    return r && r->body == &body ? r->rigid.get() : nullptr;
}

// Does not flush: if the body has not been built yet, the action is silently not attached. Calling
// bulletBody first makes sure that it is.
void PhysicsWorld::attachAction(const RigidBody& body, btActionInterface& action) {
    Impl& m = *impl_;
    Record* r = m.find(body.object());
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
    return std::any_of(impl_->records.begin(), impl_->records.end(), [&](const std::unique_ptr<Record>& r) {
        return std::find(r->actions.begin(), r->actions.end(), &action) != r->actions.end();
    });
}

// Searches the records because an action does not tell which body it is on. An action that is not
// attached changes nothing.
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

// Unlike a rigid body, the motor is made anew by each rebuild, so the pointer should be fetched
// again after a flush. A refused character gets null.
btKinematicCharacterController* PhysicsWorld::bulletCharacter(const CharacterController& character) {
    impl_->flush();
    Record* r = impl_->find(character.object());
    return r && r->character == &character ? r->motor.get() : nullptr;
}

} // namespace errands
