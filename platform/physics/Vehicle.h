#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace errands {

class SceneObject;

// A four-wheeled car on Bullet's raycast vehicle. The chassis is the RigidBody on the same object (with its
// solid colliders); the vehicle drives only while that body is live and dynamic — making it kinematic holds the
// car still. Front wheels steer, rear wheels drive, all four brake.
//
// The wheels sit in the chassis' local frame at z = frontAxle / rearAxle, x = ±halfTrack, with their suspension
// anchored at y = wheelHeight and pointing down. Controls stay as last set; with nothing driving it the car is
// braked (throttle 0, steering 0, brake 1).
class Vehicle : public Component, public PhysicsStepListener {
public:
    NonNegative maxEngineForce = 1500; // newtons on each rear wheel at full throttle
    NonNegative maxBrakeForce = 1500;  // newtons on each wheel at full brake
    NonNegative maxSteeringAngle = 30; // degrees
    float frontAxle = 1.3f;
    float rearAxle = -1.3f;
    NonNegative halfTrack = 0.8f;
    float wheelHeight = -0.2f;
    NonNegative wheelRadius = 0.4f;
    NonNegative suspensionRestLength = 0.3f;
    NonNegative suspensionStiffness = 20;
    NonNegative suspensionDamping = 2.3f;     // while extending
    NonNegative suspensionCompression = 4.4f; // while compressing
    NonNegative frictionSlip = 1000;
    NonNegative rollInfluence = 0.1f;
    // Optional wheel models placed on the wheels each frame: front left, front right, rear left, rear right.
    std::vector<Ref<SceneObject>> wheelObjects;

    Vehicle();
    ~Vehicle() override;

    // Throttle and steering in -1..1 (negative throttle reverses, positive steering turns right), brake in 0..1.
    void setControls(float throttle, float steering, float brake);
    float throttle() const { return throttle_; }
    float steering() const { return steering_; }
    float brake() const { return brake_; }
    // On Bullet's vehicle now (chassis live and dynamic).
    bool isDriving() const;
    // Metres per second along the car's forward (+z), negative when reversing.
    float forwardSpeed() const;
    int wheelsOnGround() const;

    static void describe(TypeBuilder<Vehicle>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void beforePhysicsStep(float dt) override;
    void afterPhysicsStep(float dt) override;

private:
    struct Bullet;
    void release();

    std::unique_ptr<Bullet> bullet_;
    float throttle_ = 0;
    float steering_ = 0;
    float brake_ = 1;
};

} // namespace errands
