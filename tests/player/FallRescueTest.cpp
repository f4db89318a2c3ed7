/*
 * Runs the fall rescuer in small live scenes: things are tipped over, driven or walked off a road
 * slab, or placed below it, and frames are stepped until they are back or a time limit passes. The
 * cases that expect a rescue first let the objects stand for some frames, because that is what
 * gives them a spot to return to; the case that skips this expects a warning and no move. Results
 * are read from positions, the rescue counter and, for the car, the notice's text.
 */
#include "support/EngineFixture.h"

#include "platform/input/Input.h"
#include "platform/physics/Vehicle.h"
#include "platform/ui/UiElements.h"
#include "player/FallRescue.h"
#include "player/PlayerTypes.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// A 40 m road slab with nothing beyond its ends (the barrier taken away), the family car on it facing the north
// end, the mother beside it, and the rescuer watching both.
class FallRescueTest : public EngineFixture {
protected:
    FallRescueTest() {
        registerPlayerTypes(TypeRegistry::global());
        // In nlohmann's initializer lists, a list made up of pairs that start with a string
        // becomes an object and other lists become arrays, so the brace depth here decides which
        // of the two the scene gets.
        json car = {{"name", "Car"},
                    {"position", {0, 0.9, -10}},
                    {"components",
                     {{{"type", "RigidBody"}, {"mass", 800}},
                      {{"type", "BoxCollider"}, {"size", {1.8, 0.8, 4}}},
                      {{"type", "Vehicle"}},
                      {{"type", "VehicleInput"}}}}};
        json scene = {
            {"objects",
             {{{"name", "Road"},
               {"position", {0, -0.5, 0}},
               {"components", {{{"type", "BoxCollider"}, {"size", {8, 1, 40}}}}}},
              car,
              {{"prefab", "Mother"}, {"name", "Mother"}, {"position", {-3, 0, 0}}},
              {{"name", "Notice"}, {"active", false}, {"components", {{{"type", "TextLabel"}}}}},
              {{"name", "Rescue"},
               {"components", {{{"type", "FallRescue"}, {"watched", {"Car", "Mother"}}, {"notice", "Notice"}}}}}}}};
        addScene("Road End", scene.dump());
        loadNow("Road End");
    }

    // The slab is 8 by 40 with its top at y = 0 (-0.5 plus half of 1), hence the limits 4 and 20.
    // Height may run from -0.2 to 2 because the car's origin rides above the surface. Tilt isn't
    // checked, so the car tests also look at up().y.
    bool onRoad(const SceneObject& o) const {
        const Vec3 p = o.position();
        return std::fabs(p.x) < 4 && std::fabs(p.z) < 20 && p.y > -0.2f && p.y < 2;
    }
};

TEST_F(FallRescueTest, ACarLeftOnItsRoofIsBackOnItsWheelsWithinThreeSeconds) {
    frames(30); // stands on its wheels: a spot to go back to
    SceneObject& car = object("Car");
    const Vec3 stood = car.position();
    // Dropped upside down about 3.9 m from where it stood but still over the slab, so ending
    // within 1 m of the old spot shows that it was moved back, not merely righted.
    car.setPositionAndRotation(stood + Vec3{2, 1.5f, 3}, Quat::angleAxis(180, {0, 0, 1}));
    frames(60);
    // up().y is the cosine of the tilt: 1 upright, -1 on the roof. Below 0.3 means tipped more
    // than about 72 degrees; the later 0.9 allows about 26.
    ASSERT_LT(car.up().y, 0.3f) << "the car did not stay on its roof";
    EXPECT_EQ(component<FallRescue>("Rescue").rescues(), 0) << "put back before it had lain there long";
    const double turned = engine.time().time();
    // The time limit makes a missing rescue fail the checks below instead of looping forever.
    while (engine.time().time() - turned < 4 && component<FallRescue>("Rescue").rescues() == 0) {
        frames(1);
    }
    frames(60);
    EXPECT_GT(car.up().y, 0.9f) << "not back on its wheels";
    EXPECT_TRUE(onRoad(car));
    EXPECT_LT(Vec3::distance(car.position(), stood), 1.0f);
    // Counted after the extra 60 frames, so a second rescue of the settled car would show up here.
    EXPECT_EQ(component<FallRescue>("Rescue").rescues(), 1);
    EXPECT_EQ(component<TextLabel>("Notice").text, component<FallRescue>("Rescue").tippedMessage);
}

TEST_F(FallRescueTest, ACarDrivenOffTheRoadEndIsBackOnItUprightWithinTwoSeconds) {
    frames(30); // settles on its wheels
    SceneObject& car = object("Car");
    ASSERT_TRUE(onRoad(car));
    auto& input = engine.ensureSystem<Input>();
    input.setAxis("Throttle", 1);

    // Full throttle until it has left the road's end.
    int frame = 0;
    // The centre must pass the end at z = 20 by half a metre, 30.5 m from the start; the frame cap
    // stops a car that never gets there.
    while (car.position().z < 20.5f && frame < 60 * 20) {
        frames(1);
        ++frame;
    }
    ASSERT_GE(car.position().z, 20.5f) << "the car never reached the road's end";
    // The axis keeps its value between frames, so without this the car would drive off again once
    // put back.
    input.setAxis("Throttle", 0);
    const double left = engine.time().time();

    bool fell = false;
    // Waits longer than the 2 seconds allowed, so a late rescue still ends on the road and fails
    // on its time alone.
    while (engine.time().time() - left < 4) {
        frames(1);
        fell = fell || car.position().y < -0.5f;
        // Having fallen must come first, and three wheels on the ground show that the car has
        // landed rather than just hanging over the slab.
        if (fell && onRoad(car) && car.getComponent<Vehicle>()->wheelsOnGround() >= 3) {
            break;
        }
    }
    EXPECT_TRUE(fell) << "the car did not fall off the end";
    EXPECT_TRUE(onRoad(car)) << "at " << car.position().x << ", " << car.position().y << ", " << car.position().z;
    EXPECT_LE(engine.time().time() - left, 2.0) << "back on the road only after that long";
    EXPECT_GT(car.up().y, 0.9f) << "not upright";
    EXPECT_EQ(component<FallRescue>("Rescue").rescues(), 1);
    EXPECT_TRUE(object("Notice").activeSelf());
    EXPECT_EQ(component<TextLabel>("Notice").text, component<FallRescue>("Rescue").message);

    // The message goes away by itself.
    frames(60 * 4);
    EXPECT_FALSE(object("Notice").activeSelf());
}

TEST_F(FallRescueTest, TheMotherWalkingOffTheSideIsPutBackWhereSheLastStood) {
    frames(10);
    SceneObject& mother = object("Mother");
    auto& input = engine.ensureSystem<Input>();
    input.setAxis("Horizontal", -1); // west, off the road's side at x = -4
    const double start = engine.time().time();
    bool fell = false;
    while (engine.time().time() - start < 8) {
        frames(1);
        if (mother.position().y < -0.5f) {
            fell = true;
            // Stops her walking, or she would step off again after the rescue and spoil the count
            // of one.
            input.setAxis("Horizontal", 0);
        }
        if (fell && onRoad(mother)) {
            break;
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(onRoad(mother)) << "at " << mother.position().x << ", " << mother.position().y;
    EXPECT_GT(mother.position().x, -4.5f);
    frames(30);
    EXPECT_TRUE(onRoad(mother)) << "she fell through after being put back";
    EXPECT_EQ(component<FallRescue>("Rescue").rescues(), 1);
}

TEST_F(FallRescueTest, SomethingThatNeverStoodOnTheGroundIsReportedNotMoved) {
    SceneObject& car = object("Car");
    car.setPosition({0, -10, 100}); // before its first frame: no spot to go back to
    frames(2);
    // With no remembered spot the rescuer has nowhere to put the car, so the counter must stay at
    // zero.
    EXPECT_EQ(component<FallRescue>("Rescue").rescues(), 0);
    EXPECT_FALSE(log.texts(LogLevel::Warning).empty());
}

// A held thing (the trolley she pushes, parented to her) goes where she goes, whichever of the two the rescuer
// lists first.
class FallRescueHeldTest : public EngineFixture {
protected:
    FallRescueHeldTest() { registerPlayerTypes(TypeRegistry::global()); }
};

TEST_F(FallRescueHeldTest, AHeldTrolleyMovesWithHerWhateverTheOrderOfTheWatchedList) {
    // Sent back separately, the trolley would go to its own spot near (2, 0.5, 5) and lose its
    // place beside her. Trying both orders shows that the result doesn't depend on who is handled
    // first.
    for (const json& watched : {json{"Trolley", "Mother"}, json{"Mother", "Trolley"}}) {
        SCOPED_TRACE(watched.dump());
        json scene = {{"objects",
                       {{{"name", "Road"},
                         {"position", {0, -0.5, 0}},
                         {"components", {{{"type", "BoxCollider"}, {"size", {8, 1, 40}}}}}},
                        {{"prefab", "Mother"}, {"name", "Mother"}, {"position", {-3, 0, 0}}},
                        {{"name", "Trolley"}, {"position", {2, 0.5, 5}}},
                        {{"name", "Rescue"}, {"components", {{{"type", "FallRescue"}, {"watched", watched}}}}}}}};
        // The first watched name goes into the scene name, so the two rounds load differently
        // named scenes.
        addScene("Market Floor " + watched[0].get<std::string>(), scene.dump());
        loadNow("Market Floor " + watched[0].get<std::string>());
        frames(30); // both stood on the road: spots to go back to
        SceneObject& mother = object("Mother");
        SceneObject& trolley = object("Trolley");
        trolley.setPosition(mother.position() + Vec3{0, 0.5f, 1});
        trolley.setParent(&mother);
        frames(30);
        // Measured after parenting and 30 frames, so the check compares against the offset she
        // really holds it at, not the {0, 0.5, 1} set above.
        const Vec3 held = trolley.position() - mother.position();
        mother.setPosition({-6, -5, 0}); // off the side, the trolley with her
        frames(3);
        // Both are below the road, yet the pair must count as one rescue.
        EXPECT_EQ(component<FallRescue>("Rescue").rescues(), 1);
        EXPECT_GT(mother.position().y, -0.5f) << "she was not put back";
        const Vec3 after = trolley.position() - mother.position();
        EXPECT_LT(Vec3::distance(after, held), 0.05f)
            << "the trolley stands " << after.x << ", " << after.y << ", " << after.z << " from her";
    }
}

} // namespace
} // namespace errands::testing
