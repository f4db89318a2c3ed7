/*
 * Walks a player up to a parked car, lets her get in, drive and get out, and checks which objects,
 * cameras and controls are on at each step. A trigger volume by the door offers the enter button,
 * and the HUD buttons call the trigger's Enter and Exit. Both switch the views at once but hand
 * over the controls half a second later. Each test calls loadStreet first, and has to walk her to
 * the door before it can click Enter.
 */
#include "support/EngineFixture.h"

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleInput.h"
#include "platform/ui/UiElements.h"
#include "player/CarTrigger.h"
#include "player/PlayerTypes.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// The mother on foot at the origin facing +z; the family car parked 4 m to her right, facing +z, with a
// trigger volume along its left side and the exit spot inside it, turned to face away from the car.
class CarTriggerTest : public EngineFixture {
protected:
    CarTriggerTest() { registerPlayerTypes(TypeRegistry::global()); }

    // Called by each test rather than from SetUp, so that a test can add objects of its own, such
    // as walls.
    void loadStreet(const json& extra = json::array()) {
        // Both buttons start hidden and call their operation on the trigger component at the door.
        auto button = [](const std::string& name, const std::string& op) {
            return json{{"name", name},
                        {"active", false},
                        {"components",
                         {{{"type", "Button"},
                           {"onClick", {{{"target", "Car/Door"}, {"component", "CarTrigger"}, {"op", op}}}}}}}};
        };
        // Parked means kinematic with VehicleInput disabled. The door's volume is centred at x = 4
        // - 1.6 = 2.4 and 1.4 wide, so it reaches from 1.7 to 3.1, where the car's left side
        // begins (4 - 0.9). The exit spot at x = 4 - 1.7 = 2.3 lies inside it.
        json car = {
            {"name", "Car"},
            {"tag", "PlayerCar"},
            {"position", {4, 0.9, 0}},
            {"components",
             {{{"type", "RigidBody"}, {"mass", 800}, {"isKinematic", true}},
              {{"type", "BoxCollider"}, {"size", {1.8, 0.8, 4}}},
              {{"type", "Vehicle"}},
              {{"type", "VehicleInput"}, {"enabled", false}}}},
            {"children",
             {{{"name", "Door"},
               {"position", {-1.6, 0.1, 0}},
               {"components",
                {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1.4, 2, 3}}},
                 {{"type", "CarTrigger"},
                  {"EnterButton", "Hud/Enter"},
                  {"ExitBtn", "Hud/Exit"},
                  {"PlayCam", "PlayCam"},
                  {"VehCam", "Car/VehCam"},
                  {"DummyPlayer", "Car/Seated"},
                  {"Player", "Mother"},
                  {"Partical", "Car/Marker"},
                  {"PlayerControl", "Hud/Walking"},
                  {"CarControl", "Hud/Driving"},
                  {"car", "Car"},
                  {"PlayerPosition", "Car/ExitSpot"}}}}},
              {{"name", "ExitSpot"}, {"position", {-1.7, -0.7, 0.5}}, {"rotation", {0, -90, 0}}},
              {{"name", "VehCam"}, {"active", false}, {"position", {0, 2, -6}}, {"components", {{{"type", "Camera"}}}}},
              {{"name", "Seated"}, {"active", false}},
              {{"name", "Marker"}}}}};
        // The kid waits far off at z = -50. It is kinematic and ignores gravity, so it stays
        // wherever a test puts it.
        json scene = {{"objects",
                       {{{"name", "Floor"},
                         {"position", {0, -0.5, 0}},
                         {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}},
                        {{"prefab", "Mother"}, {"name", "Mother"}},
                        {{"name", "PlayCam"}, {"position", {0, 3, -6}}, {"components", {{{"type", "Camera"}}}}},
                        car,
                        {{"name", "Hud"},
                         {"children",
                          {button("Enter", "Enter"),
                           button("Exit", "Exit"),
                           {{"name", "Walking"}},
                           {{"name", "Driving"}, {"active", false}}}}},
                        {{"name", "Kid"},
                         {"tag", "Children"},
                         {"position", {0, 1, -50}},
                         {"components",
                          {{{"type", "SphereCollider"}, {"radius", 0.3}},
                           {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}}}}}}}};
        for (const auto& o : extra) {
            scene["objects"].push_back(o);
        }
        addScene("Street", scene.dump());
        loadNow("Street");
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(10);
    }
    Input& input() { return engine.ensureSystem<Input>(); }
    // Asks for the state including the parents', so an object counts as hidden while what holds it
    // is off.
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    // Walks her right, toward the car's side, until the enter button shows.
    bool walkUpToTheCar() {
        // Walks for at most 300 frames and stops in the frame the button shows, so she stays
        // inside the volume instead of pushing on against the car. Returns false if the button
        // never showed.
        input().setAxis("Horizontal", 1);
        bool reached = false;
        for (int i = 0; i < 300 && !reached; ++i) {
            frames(1);
            reached = shown("Hud/Enter");
        }
        input().setAxis("Horizontal", 0);
        frames(1);
        return reached;
    }
    // What is switched on, in a fixed order, for one-line checks.
    std::string active() {
        // Each name is followed by a space, the last one too, so the expected strings end in a
        // space.
        std::string s;
        for (const char* p : {"PlayCam", "Mother", "Car/VehCam", "Car/Seated", "Car/Marker", "Hud/Enter", "Hud/Exit",
                              "Hud/Walking", "Hud/Driving"}) {
            s += shown(p) ? std::string(p) + " " : "";
        }
        return s;
    }
    VehicleInput& hands() { return component<VehicleInput>("Car"); }
    RigidBody& chassis() { return component<RigidBody>("Car"); }
};

TEST_F(CarTriggerTest, theEnterButtonIsOfferedOnlyToThePlayerBesideTheCar) {
    loadStreet();
    // The middle of the door's volume, so the kid really is inside when the button must stay
    // hidden.
    object("Kid").setPosition({2.4f, 1, 0});
    frames(1);
    EXPECT_FALSE(shown("Hud/Enter")) << "a child at the door";

    ASSERT_TRUE(walkUpToTheCar());
    // The kid was still in the volume as she walked up. Its leaving must not be taken for hers.
    object("Kid").setPosition({0, 1, -50});
    frames(1);
    EXPECT_TRUE(shown("Hud/Enter")) << "the child leaving changes nothing";

    input().setAxis("Horizontal", -1);
    frames(40);
    input().setAxis("Horizontal", 0);
    frames(1);
    EXPECT_FALSE(shown("Hud/Enter"));
}

// One visit from start to end. The throttle is held before, during and after the drive, so the
// car's standing still is due to its state and not to a lack of input.
TEST_F(CarTriggerTest, enteringAndLeavingSwitchViewsAndControlsWithAHalfSecondGapAndTheCarDrivesOnlyInBetween) {
    loadStreet();
    EXPECT_EQ(active(), "PlayCam Mother Car/Marker Hud/Walking ");
    // Nobody at the wheel: the throttle does nothing.
    input().setAxis("Throttle", 1);
    frames(60);
    EXPECT_NEAR(object("Car").position().z, 0, 1e-3f);
    input().setAxis("Throttle", 0);

    ASSERT_TRUE(walkUpToTheCar());
    ASSERT_TRUE(input().clickButton("Hud/Enter"));
    // No frame has run since the click: the cameras, the seated figure and the exit button change
    // within it, and just the controls wait.
    EXPECT_EQ(active(), "Car/VehCam Car/Seated Hud/Exit ") << "no controls for half a second";
    EXPECT_EQ(Camera::main(engine), object("Car/VehCam").getComponent<Camera>());
    EXPECT_TRUE(hands().enabled());
    EXPECT_FALSE(chassis().isKinematic);
    // Half a second is 30 frames here: after 29 the driving controls are still off, and one more
    // brings them on.
    frames(29);
    EXPECT_FALSE(shown("Hud/Driving"));
    frames(1);
    EXPECT_EQ(active(), "Car/VehCam Car/Seated Hud/Exit Hud/Driving ");

    input().setAxis("Throttle", 1);
    frames(180);
    const float drivenTo = object("Car").position().z;
    EXPECT_GT(drivenTo, 5.0f);

    // Out while the throttle is still held: she stands at the exit spot, facing its way, and the car stays.
    ASSERT_TRUE(input().clickButton("Hud/Exit"));
    SceneObject& spot = object("Car/ExitSpot");
    // The exit spot is a child of the car and has moved along with it, so she must come out where
    // the car is now, not where she got in.
    EXPECT_TRUE(nearlyEqual(object("Mother").position(), spot.position()));
    EXPECT_TRUE(nearlyEqual(object("Mother").rotation(), spot.rotation(), 0.1f));
    EXPECT_EQ(active(), "PlayCam Mother Car/Marker ") << "no controls for half a second";
    EXPECT_EQ(Camera::main(engine), object("PlayCam").getComponent<Camera>());
    EXPECT_FALSE(hands().enabled());
    EXPECT_TRUE(chassis().isKinematic);
    // The delay before the walking controls return runs as a task of the trigger. It is counted
    // here and again once it must have ended.
    EXPECT_EQ(component<CarTrigger>("Car/Door").runningTaskCount("Wait"), 1u);
    frames(29);
    EXPECT_FALSE(shown("Hud/Walking"));
    frames(1);
    EXPECT_TRUE(shown("Hud/Walking"));
    const Vec3 parked = object("Car").position();
    EXPECT_NEAR(parked.z, drivenTo, 0.5f);
    // The throttle is still held, so these frames show that the car stays put after the controls
    // have changed hands.
    frames(30);
    EXPECT_EQ(component<CarTrigger>("Car/Door").runningTaskCount("Wait"), 0u);
    EXPECT_FALSE(hands().enabled());
    EXPECT_TRUE(nearlyEqual(object("Car").position(), parked));
    input().setAxis("Throttle", 0);

    // She is back on her feet beside the car, so the enter button is offered again.
    EXPECT_TRUE(shown("Hud/Enter"));
    EXPECT_TRUE(errors().empty());
}

// Parked with a wall along the driver's side (put up while she drives), she gets out on the other side, facing
// away from the car; with walls on both sides, behind it.
TEST_F(CarTriggerTest, gettingOutBesideAWallPutsHerOnTheOtherSideOrBehindTheCar) {
    // The walls start switched off so that she can reach the car and get in. The left one covers x
    // from 2.35 to 2.65, next to the exit spot at 2.3, and both run from z = -4 to 4, past either
    // end of the car.
    auto wall = [](const std::string& name, float x) {
        return json{{"name", name},
                    {"active", false},
                    {"position", {x, 1, 0}},
                    {"components", {{{"type", "BoxCollider"}, {"size", {0.3, 2, 8}}}}}};
    };
    loadStreet(json::array({wall("Left Wall", 2.5f), wall("Right Wall", 5.5f)}));
    ASSERT_TRUE(walkUpToTheCar());
    ASSERT_TRUE(input().clickButton("Hud/Enter"));
    // Twice the half-second wait, so the change of controls is over before she gets out. No
    // throttle is given, so the car is still at x = 4.
    frames(60);
    object("Left Wall").setActive(true);
    frames(2);
    ASSERT_TRUE(input().clickButton("Hud/Exit"));
    frames(2);
    const Vec3 out = object("Mother").position();
    // The door's spot lies 1.7 to the left of the car, so its mirror image is at x = 4 + 1.7 =
    // 5.7.
    EXPECT_NEAR(out.x, 4 + 1.7f, 0.1f) << "not at the door's spot on the car's free side";
    // On the right side, away from the car means towards +x, the reverse of how the exit spot
    // itself is turned.
    EXPECT_GT(object("Mother").forward().x, 0.9f) << "not facing away from the car";

    // Back in from the driver's side, and out again with both sides walled.
    object("Mother").setPosition(object("Car/ExitSpot").position() + Vec3{0.3f, 0, 0});
    object("Left Wall").setActive(false);
    frames(5);
    ASSERT_TRUE(input().clickButton("Hud/Enter"));
    frames(60);
    object("Left Wall").setActive(true);
    object("Right Wall").setActive(true);
    frames(2);
    ASSERT_TRUE(input().clickButton("Hud/Exit"));
    frames(2);
    // The car is 4 long and centred at z = 0, so its rear is at -2.
    EXPECT_LT(object("Mother").position().z, -2.0f) << "not behind the car";
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace errands::testing
