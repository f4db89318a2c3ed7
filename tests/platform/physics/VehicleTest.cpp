/*
 * Drives a one-car scene through simulated frames and checks how the car accelerates, steers,
 * brakes, reverses and holds still. Each test starts with loadRoad, which leaves the car settled
 * with its input component disabled, then enables that component directly or through driveUpTo and
 * writes the Throttle and Steering axes. An axis keeps its value across frames until it is written
 * again, so letting go of a pedal or key is an explicit write of 0. Frame counts stand for time at
 * 60 frames a second.
 */
#include "support/EngineFixture.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleInput.h"

#include <cmath>

namespace errands::testing {
namespace {

// The helpers look the car up by name at each call, so they work only after loadRoad.
class VehicleTest : public EngineFixture {
protected:
    // A car on a large flat ground, its input switched off until the player gets in.
    void loadRoad() {
        // The ground box is 1 high and centred at y -0.5, which puts its top at y 0. The car's box
        // is 0.8 high and centred at y 1, so its underside starts 0.6 above the ground and the car
        // has to drop before it can be measured.
        addScene("Road", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
            {"name": "Car", "position": [0, 1, 0],
             "components": [{"type": "RigidBody", "mass": 800},
                            {"type": "BoxCollider", "size": [1.8, 0.8, 4]},
                            {"type": "Vehicle"},
                            {"type": "VehicleInput", "enabled": false}],
             "children": [{"name": "Wheel FL"}]}]})");
        loadNow("Road");
        // The wheel reference needs a live scene object, so it is set after the load. Only the
        // front left wheel gets a model; the vehicle still counts four wheels on the ground.
        component<Vehicle>("Car").wheelObjects = {Ref<SceneObject>(object("Car/Wheel FL"))};
        frames(60); // settle on the suspension
    }
    SceneObject& car() { return object("Car"); }
    // Degrees from +z, positive toward +x: a forward of (0.5, 0, 0.866) gives 30. The value wraps
    // at 180, so the difference of two headings is meaningful only for small turns.
    float heading() { return std::atan2(car().forward().x, car().forward().z) * 57.2957795f; }
    // Hands on the wheel, full throttle until the car rolls at `speed`, then off the throttle.
    void driveUpTo(float speed) {
        component<VehicleInput>("Car").setEnabled(true);
        input().setAxis("Throttle", 1);
        // The cap of 1200 frames, 20 s, ends the loop for a car that never reaches the speed.
        for (int i = 0; i < 60 * 20 && component<Vehicle>("Car").forwardSpeed() < speed; ++i) {
            frames(1);
        }
        // A failed ASSERT returns from this helper only: the calling test goes on, with the
        // throttle still at 1.
        ASSERT_GE(component<Vehicle>("Car").forwardSpeed(), speed);
        input().setAxis("Throttle", 0);
    }
    Input& input() { return engine.ensureSystem<Input>(); }
};

TEST_F(VehicleTest, theCarDrivesForwardUnderThrottleOnlyWhileItsInputIsEnabled) {
    loadRoad();
    auto& vehicle = component<Vehicle>("Car");
    auto& hands = component<VehicleInput>("Car");
    EXPECT_EQ(vehicle.wheelsOnGround(), 4);
    const Vec3 parked = car().position();

    // The pedal goes down while the input is disabled and is not written again, so enabling the
    // input is the only change between the braked car and the driving one.
    input().setAxis("Throttle", 1);
    frames(120);
    EXPECT_LT(Vec3::distance(car().position(), parked), 0.05f); // nobody at the wheel: braked

    hands.setEnabled(true);
    frames(180);
    const Vec3 driven = car().position() - parked;
    EXPECT_GT(driven.z, 8.0f);
    EXPECT_LT(std::fabs(driven.x), 0.2f);
    EXPECT_GT(vehicle.forwardSpeed(), 3.0f);
    // The wheel model follows its wheel: front left is at -x, ahead of the centre.
    const Vec3 wheel = car().inverseTransformPoint(object("Car/Wheel FL").position());
    // Measured in the car's own space, so the expected offset is the same wherever the car has
    // driven.
    EXPECT_NEAR(wheel.x, -0.8f, 0.05f);
    EXPECT_NEAR(wheel.z, 1.3f, 0.05f);

    // Getting out: throttle still held, but the car brakes to a stop.
    hands.setEnabled(false);
    frames(180);
    EXPECT_NEAR(vehicle.forwardSpeed(), 0, 0.05f);
    const Vec3 stopped = car().position();
    // One more second of watching tells a car that is held from one that still creeps.
    frames(60);
    EXPECT_LT(Vec3::distance(car().position(), stopped), 0.02f);
}

TEST_F(VehicleTest, steeringRightTurnsTheCarTowardPlusX) {
    loadRoad();
    component<VehicleInput>("Car").setEnabled(true);
    input().setAxis("Throttle", 1);
    input().setAxis("Steering", 1);
    frames(120);
    EXPECT_GT(car().position().x, 1.0f);
    // For a unit vector, 0.3 along x is a turn of about 17 degrees from +z.
    EXPECT_GT(car().forward().x, 0.3f);
}

TEST_F(VehicleTest, aTapOnTheSteeringKeyTurnsTheCarALittleAndAHeldOneFullyWithinHalfASecond) {
    loadRoad();
    driveUpTo(10);
    const float before = heading();
    input().setAxis("Steering", 1);
    frames(6); // a 0.1 s tap
    input().setAxis("Steering", 0);
    // Two seconds let the steering return and the turn die out, so the whole effect of the tap is
    // measured.
    frames(120);
    const float turned = std::fabs(heading() - before);
    EXPECT_LE(turned, 15.0f);
    EXPECT_GT(turned, 0.2f) << "a tap must still steer";

    auto& hands = component<VehicleInput>("Car");
    input().setAxis("Steering", -1);
    frames(30);
    // An exact comparison: the steering has to arrive at -1 and stop there, not just approach it.
    // Covering 1 in 0.5 s takes a rate of at least 2 per second, and the return in 0.25 s at least
    // 4.
    EXPECT_FLOAT_EQ(hands.steering(), -1.0f) << "not at full lock after 0.5 s";
    input().setAxis("Steering", 0);
    frames(15);
    EXPECT_FLOAT_EQ(hands.steering(), 0.0f) << "the wheel is not back in the centre 0.25 s after the key";
}

TEST_F(VehicleTest, steeringIsSofterAtHigherSpeed) {
    loadRoad();
    auto& vehicle = component<Vehicle>("Car");
    component<VehicleInput>("Car").setEnabled(true);
    input().setAxis("Steering", 1);
    frames(40);
    const float atRest = vehicle.steering();
    input().setAxis("Steering", 0);
    // Brings the wheel back to the centre first, so that driveUpTo runs straight.
    frames(20);
    driveUpTo(12);
    input().setAxis("Steering", 1);
    frames(40);
    EXPECT_NEAR(atRest, 1.0f, 0.05f);
    // This reads the steering of the Vehicle, which is reduced with speed. The tap test reads the
    // VehicleInput's own value, which does reach full lock.
    EXPECT_LT(vehicle.steering(), 0.7f * atRest);
    EXPECT_GT(vehicle.steering(), 0.2f);
}

TEST_F(VehicleTest, downBrakesTheRollingCarToAStopUprightAndThenReverses) {
    loadRoad();
    driveUpTo(13.5f);
    const float from = car().position().z;
    // The y of the up vector is the cosine of the tilt: 1 is upright, 0.9 about 26 degrees. It is
    // sampled after every frame of run, so a brief tip is caught too.
    float lowestUp = 1;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            lowestUp = std::min(lowestUp, car().up().y);
        }
    };
    input().setAxis("Throttle", -1);
    int frame = 0;
    // Stopping from 13.5 m/s in 1 to 3 s means an average deceleration between about 4.5 and 13.5
    // m/s².
    while (component<Vehicle>("Car").forwardSpeed() > 0.1f && frame < 60 * 10) {
        run(1);
        ++frame;
    }
    EXPECT_LT(frame, 60 * 3) << "took too long to stop";
    EXPECT_GT(frame, 60 * 1) << "stopped as if it hit a wall";
    EXPECT_LT(car().position().z - from, 20.0f) << "stopping distance from 13.5 m/s";
    // The axis stays at -1: the same held key that braked the car now has to reverse it.
    run(240);
    const float reverse = component<Vehicle>("Car").forwardSpeed();
    EXPECT_LT(reverse, -3.0f) << "held, down reverses once stopped";
    // Half of the 14 m/s top speed is 7; the rest is margin.
    EXPECT_GT(reverse, -7.5f) << "reverses faster than half the top speed";
    // Up while it rolls backwards brakes it, then drives on.
    input().setAxis("Throttle", 1);
    run(180);
    EXPECT_GT(component<Vehicle>("Car").forwardSpeed(), 3.0f);
    EXPECT_GT(lowestUp, 0.9f) << "the car tipped over";
}

TEST_F(VehicleTest, theCarKeepsToItsTopSpeedAndSlowsDownWithThePedalUp) {
    loadRoad();
    component<VehicleInput>("Car").setEnabled(true);
    auto& vehicle = component<Vehicle>("Car");
    input().setAxis("Throttle", 1);
    frames(60 * 7);
    EXPECT_NEAR(vehicle.forwardSpeed(), 14.0f, 0.6f);
    input().setAxis("Throttle", 0);
    // Falling from about 14 m/s to between 6 and 12 in 2 s is a coasting deceleration of roughly 1
    // to 4 m/s².
    frames(60 * 2);
    EXPECT_LT(vehicle.forwardSpeed(), 12.0f) << "rolls on as if on ice";
    EXPECT_GT(vehicle.forwardSpeed(), 6.0f) << "stops as if braked";
}

TEST_F(VehicleTest, aPullUpStopsTheCarWithThePedalHeldAndHoldsItUntilThePedalIsLetUp) {
    loadRoad();
    driveUpTo(12);
    auto& hands = component<VehicleInput>("Car");
    auto& vehicle = component<Vehicle>("Car");
    // driveUpTo let the pedal up, and a pedal at 0 ends the pull-up, so it has to be down again
    // before PullUp is called.
    input().setAxis("Throttle", 1); // the player's foot is still down from the drive
    hands.PullUp();
    const Vec3 from = car().position();
    frames(60 * 3);
    EXPECT_LT(std::fabs(vehicle.forwardSpeed()), 0.3f) << "stopped within 3 s";
    EXPECT_LT(Vec3::distance(car().position(), from), 15.0f);
    frames(60);
    EXPECT_LT(std::fabs(vehicle.forwardSpeed()), 0.3f) << "the held pedal does not carry it on";
    EXPECT_TRUE(hands.pullingUp());
    input().setAxis("Throttle", 0);
    frames(2);
    EXPECT_FALSE(hands.pullingUp());
    input().setAxis("Throttle", 1);
    frames(60);
    EXPECT_GT(vehicle.forwardSpeed(), 1.0f) << "pressed again, the pedal drives it on";
}

TEST_F(VehicleTest, aKinematicChassisHoldsTheCarStillAndDrivingResumesAfter) {
    loadRoad();
    component<VehicleInput>("Car").setEnabled(true);
    input().setAxis("Throttle", 1);
    auto& body = component<RigidBody>("Car");
    body.isKinematic = true;
    // One frame lets the switch to kinematic take effect before the reference position is read.
    frames(1);
    const Vec3 held = car().position();
    frames(120);
    EXPECT_EQ(car().position(), held);
    EXPECT_FALSE(component<Vehicle>("Car").isDriving());

    body.isKinematic = false;
    frames(120);
    EXPECT_GT(car().position().z - held.z, 3.0f);
    EXPECT_TRUE(log.texts(LogLevel::Error).empty());
}

TEST_F(VehicleTest, theWheelsTurnWithTheCarsSpeed) {
    loadRoad();
    auto& vehicle = component<Vehicle>("Car");
    component<VehicleInput>("Car").setEnabled(true);
    SceneObject& wheel = object("Car/Wheel FL");
    // The wheel's turn about its axle over one frame, seen from the car.
    auto turnInOneFrame = [&] {
        // Taking out the car's rotation leaves only the wheel's own movement, so a turn of the
        // body is not counted as roll.
        const Quat before = car().rotation().inverse() * wheel.rotation();
        frames(1);
        const Quat after = car().rotation().inverse() * wheel.rotation();
        return Quat::angle(before, after);
    };
    EXPECT_LT(turnInOneFrame(), 0.05f) << "standing, the wheels stand";
    input().setAxis("Throttle", 1);
    frames(90);
    for (int i = 0; i < 3; ++i) {
        const float speed = vehicle.forwardSpeed();
        // Distance per frame divided by the radius is the angle in radians, then turned into
        // degrees. With a radius of 0.3, for example, 6 m/s gives 0.1 / 0.3 = 0.333 rad, or 19.1
        // degrees. The speed is read before the frame runs, so the tolerance also has to absorb
        // the acceleration within it.
        const float expected = speed / 60.0f / vehicle.wheelRadius * 57.29578f;
        EXPECT_NEAR(turnInOneFrame(), expected, expected * 0.15f) << "at " << speed << " m/s";
    }
}

TEST_F(VehicleTest, theFrontWheelsSteerByTheSteeringAngle) {
    loadRoad();
    auto& vehicle = component<Vehicle>("Car");
    component<VehicleInput>("Car").setEnabled(true);
    SceneObject& wheel = object("Car/Wheel FL");
    frames(1);
    // Standing, so the wheel does not roll: what turns it is the steering alone.
    const Quat straight = car().rotation().inverse() * wheel.rotation();
    input().setAxis("Steering", 1);
    frames(30);
    const Quat steered = car().rotation().inverse() * wheel.rotation();
    // Half a second is enough for full lock, and at rest the speed does not reduce the steering,
    // so the whole maxSteeringAngle is expected.
    EXPECT_NEAR(Quat::angle(straight, steered), vehicle.maxSteeringAngle, 2.0f);
}

} // namespace
} // namespace errands::testing
