/*
 * Drives a car over flat ground through the input axes and checks what the player hears and sees
 * of it: engine pitch, body lean and brake lights. The scene wires the look to a body and a light
 * that are children of the car. The checks form one drive, so each phase starts from the speed and
 * state the one before left behind.
 */
#include "support/EngineFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Vehicle.h"
#include "platform/physics/VehicleInput.h"
#include "player/CarLook.h"
#include "player/PlayerTypes.h"

namespace errands::testing {
namespace {

class CarLookTest : public EngineFixture {
protected:
    CarLookTest() { registerPlayerTypes(TypeRegistry::global()); }
    void SetUp() override {
        addScene("Road", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
            {"name": "Car", "position": [0, 1, 0],
             "components": [{"type": "RigidBody", "mass": 800}, {"type": "BoxCollider", "size": [1.8, 0.8, 4]},
                            {"type": "Vehicle"}, {"type": "VehicleInput"},
                            {"type": "AudioSource", "clip": "engine", "loop": true},
                            {"type": "CarLook", "body": "Car/Body", "brakeLights": ["Car/Brake Light"]}],
             "children": [{"name": "Body"}, {"name": "Brake Light", "active": false}]}]})");
        loadNow("Road");
        // The first error is read only if the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(errors().empty()) << errors().front();
        // The car starts above the ground and needs these frames to drop and come to rest; the
        // idle pitch is checked on a standing car.
        frames(60);
    }
    Input& input() { return engine.ensureSystem<Input>(); }
    CarLook& look() { return component<CarLook>("Car"); }
};

TEST_F(CarLookTest, theEngineRisesWithSpeedTheBodyLeansOutOfTurnsAndTheBrakeLightsShowBraking) {
    AudioSource& engineSound = component<AudioSource>("Car");
    EXPECT_NEAR(engineSound.pitch, look().idlePitch, 0.01f);
    input().setAxis("Throttle", 1);
    frames(120);
    const float speed = component<Vehicle>("Car").forwardSpeed();
    ASSERT_GT(speed, 3.0f);
    // Pitch grows in a straight line from idle, by pitchPerSpeed for each unit of forward speed.
    EXPECT_NEAR(engineSound.pitch, look().idlePitch + look().pitchPerSpeed * speed, 0.02f);
    EXPECT_FALSE(object("Car/Brake Light").activeSelf());

    // Turning right (towards +x) rolls the body to the left, a few degrees at most.
    input().setAxis("Steering", 1);
    frames(40);
    EXPECT_GT(look().lean(), 1.0f);
    EXPECT_LE(look().lean(), look().maxLean);
    // The body's own up direction, turned by its local rotation: a negative x means that it tips
    // left, against the turn.
    const Vec3 up = object("Car/Body").localRotation() * Vec3::up();
    EXPECT_LT(up.x, -0.01f);

    // Down while rolling forward brakes: the lights come on, and go off once she lets go.
    input().setAxis("Steering", 0);
    // The car is still rolling forward from the earlier throttle, so this counts as braking.
    input().setAxis("Throttle", -1);
    frames(5);
    EXPECT_TRUE(look().braking());
    EXPECT_TRUE(object("Car/Brake Light").activeSelf());
    input().setAxis("Throttle", 0);
    frames(5);
    EXPECT_FALSE(object("Car/Brake Light").activeSelf());
}

} // namespace
} // namespace errands::testing
