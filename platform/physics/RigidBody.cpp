/*
 * Gives a component's velocity, force and sleep calls their effect on the Bullet body that
 * PhysicsWorld holds for it. Enabling registers the component with the world and disabling removes
 * it. In between, each accessor looks the body up afresh through one helper instead of keeping a
 * pointer, so a body the world has replaced or dropped is not touched.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace errands {

namespace {
btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// The Bullet body while this component is live and dynamic.
btRigidBody* dynamicBody(const RigidBody& body) {
    if (!body.isActiveAndEnabled()) {
        return nullptr;
    }
    auto* world = body.engine().system<PhysicsWorld>();
    btRigidBody* b = world ? world->bulletBody(body) : nullptr;
    // A static or kinematic body counts as none, so setters do nothing on it and getters read
    // zero.
    return b && !b->isStaticOrKinematicObject() ? b : nullptr;
}
} // namespace

Vec3 RigidBody::velocity() const {
    const btRigidBody* b = dynamicBody(*this);
    return b ? fromBt(b->getLinearVelocity()) : Vec3{};
}

void RigidBody::setVelocity(Vec3 v) {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->setLinearVelocity(toBt(v));
        // Bullet skips sleeping bodies when it integrates, so without the wake-up a resting body
        // would keep its new velocity without moving.
        b->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    const btRigidBody* b = dynamicBody(*this);
    return b ? fromBt(b->getAngularVelocity()) : Vec3{};
}

void RigidBody::setAngularVelocity(Vec3 v) {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->setAngularVelocity(toBt(v));
        b->activate(true);
    }
}

void RigidBody::addForce(Vec3 force) {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->applyCentralForce(toBt(force));
        b->activate(true);
    }
}

void RigidBody::addImpulse(Vec3 impulse) {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->applyCentralImpulse(toBt(impulse));
        b->activate(true);
    }
}

bool RigidBody::isAwake() const {
    const btRigidBody* b = dynamicBody(*this);
    // A missing or kinematic body reads as not awake, the same answer as a sleeping one.
    return b && b->isActive();
}

void RigidBody::wakeUp() {
    if (btRigidBody* b = dynamicBody(*this)) {
        b->activate(true);
    }
}

void RigidBody::onEnable() {
    engine().ensureSystem<PhysicsWorld>().addBody(*this);
}

void RigidBody::onDisable() {
    // Uses the world only if it exists, where onEnable creates it: disabling must not bring up a
    // new physics world just to leave it.
    if (auto* world = engine().system<PhysicsWorld>()) {
        world->removeBody(*this);
    }
}

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("useGravity", &RigidBody::useGravity)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag);
}

} // namespace errands
