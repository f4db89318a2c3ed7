/*
 * Runs a car on Bullet's raycast vehicle, in step with the physics world. Controls are only stored
 * when set; before each step they are turned into steering angles, engine forces and brakes, and
 * after it the wheel poses are copied to the wheel models. The Bullet vehicle is built lazily in
 * the step callback once a live chassis exists, and torn down when that chassis changes or the
 * world has let the vehicle go. Queries therefore check that it is still attached before they
 * touch the chassis.
 */
#include "platform/physics/Vehicle.h"

#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <numbers>

namespace errands {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Wheel rays that skip the car itself; Bullet's default ray group keeps them out of triggers.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

    // Returns the object hit, or null for no ground under the wheel. The fraction runs from 0 at
    // `from` to 1 at `to`: a hit halfway along a 0.7 m ray gives 0.5, or 0.35 m.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self = nullptr;
            Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            // The ray starts at a suspension anchor that may lie inside the chassis shape; without
            // this test the closest hit could be the car itself.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
            }
        } callback(from, to);
        callback.self = &chassis_;
        world_.rayTest(from, to, callback);
        // The closest hit counts as ground only if it pushes back on what touches it.
        if (!callback.hasHit() || !callback.m_collisionObject->hasContactResponse()) {
            return nullptr;
        }
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return const_cast<btCollisionObject*>(callback.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btCollisionObject& chassis_;
};

} // namespace

// The three are set together and cleared together. The vehicle holds a plain pointer to the
// raycaster, so it is declared last and destroyed first. The chassis is only borrowed.
struct Vehicle::Bullet {
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

Vehicle::Vehicle() : bullet_(std::make_unique<Bullet>()) {}

// Defined here because unique_ptr needs the complete Bullet struct to delete it, and the header
// only declares it.
Vehicle::~Vehicle() = default;

// Out-of-range input is clamped, so a throttle of 1.5 is kept as 1 and a brake of -0.2 as 0.
// Nothing reaches Bullet until the next beforePhysicsStep.
void Vehicle::setControls(float throttle, float steering, float brake) {
    throttle_ = std::clamp(throttle, -1.0f, 1.0f);
    steering_ = std::clamp(steering, -1.0f, 1.0f);
    brake_ = std::clamp(brake, 0.0f, 1.0f);
}

bool Vehicle::isDriving() const {
    // Untied means the chassis went with its RigidBody: the pointer is not to be touched.
    const auto* world = engine().system<PhysicsWorld>();
    return bullet_->vehicle && world && world->isAttached(*bullet_->vehicle) &&
           !bullet_->chassis->isStaticOrKinematicObject();
}

float Vehicle::forwardSpeed() const {
    if (!isDriving()) {
        return 0;
    }
    const btRigidBody& chassis = *bullet_->chassis;
    // Column 2 of the basis is the chassis' local z axis in world space, of unit length, so the
    // dot product is a signed speed: facing world +x with velocity (5, 1, 0) gives 5.
    const btVector3 forward = chassis.getWorldTransform().getBasis().getColumn(2);
    return chassis.getLinearVelocity().dot(forward);
}

int Vehicle::wheelsOnGround() const {
    if (!isDriving()) {
        return 0;
    }
    int n = 0;
    for (int i = 0; i < bullet_->vehicle->getNumWheels(); ++i) {
        n += bullet_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    }
    return n;
}

void Vehicle::onEnable() {
    engine().ensureSystem<PhysicsWorld>().addStepListener(*this, *this);
}

void Vehicle::onDisable() {
    release();
    if (auto* world = engine().system<PhysicsWorld>()) {
        world->removeStepListener(*this);
    }
}

// Detaches before destroying, so the world is not left with a pointer to a dead vehicle. It does
// nothing harmful when nothing was built, and it leaves the stored controls alone, so a rebuilt
// vehicle picks them up.
void Vehicle::release() {
    if (bullet_->vehicle) {
        if (auto* world = engine().system<PhysicsWorld>()) {
            world->detachAction(*bullet_->vehicle);
        }
    }
    bullet_->vehicle.reset();
    bullet_->raycaster.reset();
    bullet_->chassis = nullptr;
}

void Vehicle::beforePhysicsStep(float dt) {
    PhysicsWorld& world = engine().ensureSystem<PhysicsWorld>();
    RigidBody* body = object().getComponent<RigidBody>();
    btRigidBody* chassis = body && body->isActiveAndEnabled() ? world.bulletBody(*body) : nullptr;
    // The pointer test catches a chassis that appeared, vanished or was replaced; the attachment
    // test catches a vehicle the world has already untied, even if a new body happens to sit at
    // the old address.
    if (chassis != bullet_->chassis || (bullet_->vehicle && !world.isAttached(*bullet_->vehicle))) {
        release();
    }
    if (!chassis) {
        return;
    }
    if (!bullet_->vehicle) {
        // Tuning, anchors and wheel sizes are read only while building, so changing those fields
        // later shows only after a rebuild, for example by disabling and enabling the component.
        // Force and steering limits are read every step.
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = suspensionStiffness;
        tuning.m_suspensionCompression = suspensionCompression;
        tuning.m_suspensionDamping = suspensionDamping;
        tuning.m_frictionSlip = frictionSlip;
        bullet_->chassis = chassis;
        bullet_->raycaster = std::make_unique<WheelRaycaster>(world.bulletWorld(), *chassis);
        bullet_->vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, bullet_->raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        bullet_->vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0);
        const btVector3 axle(-1, 0, 0);
        // Order matters: indices 0 and 1 are the front wheels, which the `i < 2` tests here and
        // below rely on, and wheelObjects pairs with the same indices.
        const std::array<btVector3, 4> anchors = {
            btVector3(-halfTrack, wheelHeight, frontAxle), btVector3(halfTrack, wheelHeight, frontAxle),
            btVector3(-halfTrack, wheelHeight, rearAxle), btVector3(halfTrack, wheelHeight, rearAxle)};
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            btWheelInfo& wheel =
                bullet_->vehicle->addWheel(anchors[i], down, axle, suspensionRestLength, wheelRadius, tuning, i < 2);
            // Roll influence is not part of Bullet's tuning, so it is set on each wheel. The
            // reference is used before the next addWheel, which may move the wheel array.
            wheel.m_rollInfluence = rollInfluence;
        }
        world.attachAction(*body, *bullet_->vehicle);
    }
    if (chassis->isStaticOrKinematicObject()) {
        return; // held still; the world keeps the vehicle out of the step meanwhile
    }
    // A parked car must not fall asleep, or the next throttle would push a sleeping body.
    chassis->forceActivationState(DISABLE_DEACTIVATION);
    btRaycastVehicle& v = *bullet_->vehicle;
    // With steering 0.5 and a 30 degree limit this is 15 degrees, about 0.262 radians.
    const float steer = steering_ * maxSteeringAngle * kDegToRad;
    // Every wheel is written on every step, zeros included, so no earlier value lingers. At
    // throttle 0.5 and 1500 N each rear wheel gets 750 N; full brake at 1500 N over a 1/60 s step
    // gives an impulse of 25.
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const bool front = i < 2;
        v.setSteeringValue(front ? steer : 0.0f, i);
        v.applyEngineForce(front ? 0.0f : throttle_ * maxEngineForce, i);
        // Bullet takes a wheel's brake as the most impulse it may spend in this step: a force over the step.
        v.setBrake(brake_ * maxBrakeForce * dt, i);
    }
}

void Vehicle::afterPhysicsStep(float) {
    if (!isDriving()) {
        return;
    }
    btRaycastVehicle& v = *bullet_->vehicle;
    // The list may be shorter or longer than the wheels: missing entries leave wheels without a
    // model, and extra ones are ignored.
    const std::size_t count = std::min<std::size_t>(wheelObjects.size(), static_cast<std::size_t>(v.getNumWheels()));
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* wheel = wheelObjects[i].get();
        // An empty entry is skipped without shifting the others, since the index also picks the
        // wheel.
        if (!wheel) {
            continue;
        }
        const int index = static_cast<int>(i);
        // Bullet's wheel update forgets the ground contact until the next step: keep it for wheelsOnGround.
        btWheelInfo& info = v.getWheelInfo(index);
        const bool inContact = info.m_raycastInfo.m_isInContact;
        // False takes the chassis' own simulated transform rather than the interpolated one from
        // its motion state.
        v.updateWheelTransform(index, false);
        info.m_raycastInfo.m_isInContact = inContact;
        const btTransform& t = v.getWheelTransformWS(index);
        const btQuaternion q = t.getRotation();
        wheel->setPosition({t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()});
        wheel->setRotation(Quat{q.x(), q.y(), q.z(), q.w()});
    }
}

void Vehicle::describe(TypeBuilder<Vehicle>& t) {
    t.field("maxEngineForce", &Vehicle::maxEngineForce)
        .field("maxBrakeForce", &Vehicle::maxBrakeForce)
        .field("maxSteeringAngle", &Vehicle::maxSteeringAngle)
        .field("frontAxle", &Vehicle::frontAxle)
        .field("rearAxle", &Vehicle::rearAxle)
        .field("halfTrack", &Vehicle::halfTrack)
        .field("wheelHeight", &Vehicle::wheelHeight)
        .field("wheelRadius", &Vehicle::wheelRadius)
        .field("suspensionRestLength", &Vehicle::suspensionRestLength)
        .field("suspensionStiffness", &Vehicle::suspensionStiffness)
        .field("suspensionDamping", &Vehicle::suspensionDamping)
        .field("suspensionCompression", &Vehicle::suspensionCompression)
        .field("frictionSlip", &Vehicle::frictionSlip)
        .field("rollInfluence", &Vehicle::rollInfluence)
        .field("wheelObjects", &Vehicle::wheelObjects);
}

} // namespace errands
