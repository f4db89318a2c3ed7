/*
 * Carries out one frame of physics through Bullet. beforeUpdate() brings pending changes and
 * object poses into the Bullet world, steps it, copies the results back to the scene objects and
 * then runs the trigger and pointer passes. follow() and writeBack() share each record's last
 * pose, which is how a move made by game code is told apart from one made by the step.
 */
#include "platform/physics/PhysicsWorldImpl.h"

// The world and its step: the order of the physics pass in a frame, gravity, step listeners.

namespace errands {

void PhysicsWorld::Impl::syncBeforeStep() {
    for (Record* listed : solids) {
        follow(*listed);
    }
    if (SceneObject::watchedPoseClock() > parkedSolidSeen) {
        // The clock is stored before the walk; until a watched pose changes again, later frames
        // skip the whole parked list.
        parkedSolidSeen = SceneObject::poseClock();
        for (Record* listed : parkedSolids) {
            follow(*listed);
        }
    }
}

void PhysicsWorld::Impl::follow(Record& r) {
    if (!r.hasSolid) {
        return;
    }
    // Done ahead of the pose check, since something can become the character's own while the
    // character itself stands still.
    if (r.motor) {
        static_cast<CharacterGhost*>(r.characterPart->own.get())->pruneOwn(&dispatcher);
    }
    const SceneObject& o = *r.object;
    if (!o.poseChangedSince(r.solidSeen)) {
        return;
    }
    r.solidSeen = SceneObject::poseClock();
    const Vec3 position = o.position();
    const Quat rotation = o.rotation();
    // The clock can also advance through writeBack(). A body written back at y 2.9 still equals
    // its last pose and is left alone; one set to y 5 by code goes on to be teleported.
    if (position == r.lastPosition && rotation == r.lastRotation) {
        return;
    }
    const btTransform pose = transformOf(position, rotation);
    for (auto& p : r.parts) {
        if (p.role == Part::Role::Static) {
            p.own->setWorldTransform(pose * offsetOf(p.desc.offset));
            // StepWorld::updateAabbs() goes over non-static objects only, so without this the
            // broadphase would keep the old bounds.
            world.updateSingleAabb(p.own.get());
        }
    }
    if (r.rigidInWorld) {
        r.rigid->setWorldTransform(pose);
        r.rigid->setInterpolationWorldTransform(pose);
        if (!r.params.kinematic) {
            // Moved by code: a teleport, keeping its velocity.
            r.rigid->activate(true);
        }
    }
    // A turn alone must not warp the character, or turning in mid-air would cancel its fall.
    if (r.motor && !(position == r.lastPosition)) {
        r.motor->warp(toBt(position + r.characterPart->desc.offset));
        r.motor->stopFalling();
    }
    r.lastPosition = position;
    r.lastRotation = rotation;
}

void PhysicsWorld::Impl::writeBack() {
    movedAfterStep = false;
    for (Record* listed : movers) {
        Record& r = *listed;
        SceneObject& o = *r.object;
        // Sleeping bodies are skipped, leaving their objects untouched.
        if (r.dynamic() && r.rigidInWorld && r.rigid->isActive()) {
            const btTransform& t = r.rigid->getWorldTransform();
            o.setPosition(fromBt(t.getOrigin()));
            o.setRotation(fromBt(t.getRotation()));
            // Read back from the object rather than from Bullet, so a value altered by the setter
            // is not taken for a move by code next frame.
            r.lastPosition = o.position();
            r.lastRotation = o.rotation();
            movedAfterStep = true;
        }
        if (r.motor) {
            const btVector3 origin = r.characterPart->own->getWorldTransform().getOrigin();
            o.setPosition(fromBt(origin) - r.characterPart->desc.offset);
            r.lastPosition = o.position();
            r.lastRotation = o.rotation(); // the character turned it before the step
            movedAfterStep = true;
        }
    }
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

// Defined here because Impl is incomplete in the public header.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::beforeUpdate() {
    Impl& m = *impl_;
    // A 0.25 s frame advances physics by 0.1 s; the rest is dropped, not caught up later.
    const float dt = std::min(m.engine.time().deltaTime(), kMaxStep);
    m.detectChanges();
    m.flush();
    m.syncBeforeStep();
    m.callListeners("before physics step", [&](PhysicsStepListener& l) { l.beforePhysicsStep(dt); });
    // Builds what the listeners just changed, so the step already sees it.
    m.flush();
    if (dt > 0) {
        // Zero substeps makes Bullet take a single step of exactly dt instead of accumulating
        // fixed ones.
        m.world.stepSimulation(dt, 0);
    }
    m.writeBack();
    m.callListeners("after physics step", [&](PhysicsStepListener& l) { l.afterPhysicsStep(dt); });
    m.syncTriggers();
    if (m.movedAfterStep) {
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
        if (r->rigid || r->motor) {
            impl_->markDirty(*r);
        }
    }
}

std::size_t PhysicsWorld::contactCount() const {
    return impl_->contacts.size();
}

void PhysicsWorld::addStepListener(Component& owner, PhysicsStepListener& listener) {
    // Registering again leaves one entry, now last in the call order and with the new owner.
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

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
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
