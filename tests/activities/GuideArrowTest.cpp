/*
 * Checks the arrow that guides the player and the markers it points at, in a small street where
 * positions make the expected angles easy to read. Switching a place on or off brings its marker
 * in or takes it out of the running, and the guide picks its target among the live ones on the
 * next frame. A test changes the scene, runs a frame or two, then reads the guide's direction,
 * position and visibility. Disabling a place's trigger volume counts as switching its marker off.
 */
#include "support/EngineFixture.h"

#include "activities/ActivityTypes.h"
#include "activities/GuideArrow.h"
#include "activities/StepMarker.h"
#include "platform/graphics/Camera.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>
#include <vector>

namespace errands::testing {
namespace {

using nlohmann::json;

// The mother at the origin, the car 10 m east; two step places with their markers (switched off), a waypoint
// marker of a drive, and the guide arrow over whoever is on the street.
class GuideArrowTest : public EngineFixture {
protected:
    GuideArrowTest() {
        registerActivityTypes(TypeRegistry::global());
        // Builds a place that starts inactive: a trigger volume on the parent and, on a child, the
        // marker with its ring and its arrow 3 m up. The route flag tells a drive's waypoint from
        // a step done on foot.
        auto place = [](const std::string& name, Vec3 at, bool route) {
            json marker = {{"type", "StepMarker"}, {"radius", 1.5}, {"route", route}};
            return json{
                {"name", name},
                {"active", false},
                {"position", {at.x, at.y, at.z}},
                {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}}}},
                {"children",
                 {{{"name", "Marker"},
                   {"components", {marker}},
                   {"children",
                    {{{"name", "Ring"}, {"scale", {1, 0.03, 1}}}, {{"name", "Arrow"}, {"position", {0, 3, 0}}}}}}}}};
        };
        json scene = {{"objects",
                       {{{"name", "Mother"}},
                        {{"name", "Car"}, {"position", {10, 0.9, 0}}},
                        place("North", {0, 0, 20}, false),
                        place("West", {-20, 0, 0}, false),
                        place("Waypoint", {10, 0, -30}, true),
                        {{"name", "Done Panel"}, {"active", false}, {"components", {{{"type", "ModalPanel"}}}}},
                        {{"name", "Guide"},
                         {"components", {{{"type", "GuideArrow"}, {"player", "Mother"}, {"car", "Car"}}}},
                         {"children", {{{"name", "Model"}}}}}}}};
        addScene("Street", scene.dump());
        loadNow("Street");
    }
    // Where the arrow points across the ground, in degrees from +z toward +x.
    float pointing() {
        const Vec3 f = object("Guide").forward();
        // The x component comes first so that 0 is straight along +z and angles grow toward +x:
        // North reads 0, West -90 and a target straight along -z 180. The factor turns radians
        // into degrees.
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
    bool shown() { return object("Guide/Model").activeSelf(); }
};

TEST_F(GuideArrowTest, itPointsAtTheMarkerSwitchedOnLastFromAboveHerAndHidesWithNoneToPointAt) {
    frames(1);
    EXPECT_FALSE(shown()) << "no step waits for her";

    object("North").setActive(true);
    frames(1);
    ASSERT_TRUE(shown());
    EXPECT_NEAR(pointing(), 0, 0.5f);
    EXPECT_NEAR(object("Guide").position().y, component<GuideArrow>("Guide").height, 1e-3f) << "above her head";
    EXPECT_EQ(component<GuideArrow>("Guide").currentTarget(), &object("North/Marker"));

    // North stays on, so two markers are live. The one switched on later wins, and North becomes
    // the target again once West goes.
    object("West").setActive(true);
    frames(1);
    EXPECT_NEAR(pointing(), -90, 0.5f) << "the newer step";

    object("Done Panel").setActive(true);
    frames(1);
    EXPECT_FALSE(shown()) << "hidden under a panel";
    object("Done Panel").setActive(false);
    frames(1);
    EXPECT_TRUE(shown());

    object("West").setActive(false); // its zone saw her and switched itself off
    frames(1);
    EXPECT_NEAR(pointing(), 0, 0.5f) << "back to the step still waiting";

    object("North").setActive(false);
    frames(1);
    EXPECT_FALSE(shown());
    // No marker is live any more, so the target has to be cleared along with the model; under the
    // panel the model was hidden although markers were still live.
    EXPECT_EQ(component<GuideArrow>("Guide").currentTarget(), nullptr);
}

TEST_F(GuideArrowTest, seenFromAboveItFloatsAheadOfHerTowardItsTargetSoItDoesNotCoverHer) {
    SceneObject& eye = engine.createObject("Eye");
    eye.addComponent<Camera>();
    // High up and one metre behind her, so the steep view has the arrow between the camera and
    // her.
    eye.setPosition({0, 8, -1});
    eye.setRotation(Quat::fromEuler({60, 0, 0})); // looking down at 60 degrees: her head under the arrow
    object("North").setActive(true);
    frames(1);
    const float height = component<GuideArrow>("Guide").height;
    // The shift is 1.2 m along +z because the target, North, lies that way; the height stays the
    // same. With the view at 30 degrees the shift falls back to zero.
    EXPECT_TRUE(nearlyEqual(object("Guide").position(), Vec3{0, height, 1.2f}, 1e-3f));
    eye.setRotation(Quat::fromEuler({30, 0, 0})); // a usual view from behind
    frames(1);
    EXPECT_TRUE(nearlyEqual(object("Guide").position(), Vec3{0, height, 0}, 1e-3f)) << "over her head again";
}

TEST_F(GuideArrowTest, aPlaceDoneWithButLeftStandingHidesItsMarkerAndTheArrowLeavesIt) {
    object("North").setActive(true);
    object("West").setActive(true);
    frames(1);
    EXPECT_NEAR(pointing(), -90, 0.5f);

    // The west place is done: its volume stops listening, the object stays.
    object("West").getComponent<BoxCollider>()->setEnabled(false);
    frames(1);
    EXPECT_FALSE(object("West/Marker/Ring").activeSelf());
    EXPECT_FALSE(object("West/Marker/Arrow").activeSelf());
    EXPECT_NEAR(pointing(), 0, 0.5f) << "still pointing at a place done with";

    // Live again, it shows again.
    object("West").getComponent<BoxCollider>()->setEnabled(true);
    frames(1);
    EXPECT_TRUE(object("West/Marker/Ring").activeSelf());
    EXPECT_NEAR(pointing(), -90, 0.5f);
}

TEST_F(GuideArrowTest, inTheCarItFloatsOverTheCarAndPointsAtTheRouteFirst) {
    object("Waypoint").setActive(true);
    // The order matters: North is the newest marker and wins while she walks, but in the car the
    // older waypoint must win because it belongs to the route.
    object("North").setActive(true); // switched on after the route's waypoint
    frames(1);
    EXPECT_NEAR(pointing(), 0, 0.5f) << "on foot, the newest step";

    // Her object being inactive is what puts the guide over the car, at the car's own height of
    // 0.9 plus carHeight.
    object("Mother").setActive(false); // she got in
    frames(1);
    ASSERT_TRUE(shown());
    const Vec3 at = object("Guide").position();
    EXPECT_NEAR(at.x, 10, 1e-3f);
    EXPECT_NEAR(at.y, 0.9f + component<GuideArrow>("Guide").carHeight, 1e-3f);
    // Measured from the car at x = 10, not from her at the origin: the waypoint shares that x and
    // lies at z = -30, which gives 180 degrees.
    EXPECT_NEAR(pointing(), 180, 0.5f) << "the waypoint straight south of the car";

    object("Waypoint").setActive(false); // passed
    frames(1);
    // From the car, North lies 10 m toward -x and 20 m toward +z, about -26.6 degrees. With no
    // route marker left, the step on foot serves as the target.
    EXPECT_NEAR(pointing(), std::atan2(-10.0f, 20.0f) * 57.2957795f, 0.5f) << "then the step on foot";
}

TEST_F(GuideArrowTest, aMarkerSizesItsRingAndBobsItsArrow) {
    object("North").setActive(true);
    frames(1);
    // The ring's scale is its diameter, twice the marker's radius.
    EXPECT_NEAR(object("North/Marker/Ring").localScale().x, 3.0f, 1e-4f); // radius 1.5
    // Start values outside the range the arrow can reach, so the first sample replaces both.
    float low = 100;
    float high = -100;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        low = std::min(low, object("North/Marker/Arrow").localPosition().y);
        high = std::max(high, object("North/Marker/Arrow").localPosition().y);
    }
    // bob is the swing to either side, so the full travel is twice that, centred on the 3 m the
    // arrow was placed at. The tolerance allows for frames that miss the exact turning points.
    EXPECT_NEAR(high - low, 2 * component<StepMarker>("North/Marker").bob, 0.05f);
    EXPECT_NEAR((high + low) / 2, 3.0f, 0.05f);
}

TEST_F(GuideArrowTest, theMarkersArrowStepsAsideWhileSheStandsAtItsRingAndComesBackAsSheLeaves) {
    object("North").setActive(true);
    frames(1);
    const auto arrowShown = [&] { return object("North/Marker/Arrow").activeInHierarchy(); };
    ASSERT_TRUE(arrowShown());
    // Ring radius 1.5 and 1.5 m clear of it: hidden within 3 m of the marker across the ground.
    for (const auto& [z, shownThere] :
         std::vector<std::pair<float, bool>>{{16.5f, true}, {17.5f, false}, {20, false}}) {
        // North stands at z = 20, so these are distances of 3.5, 2.5 and 0 m: the first is outside
        // the 3 m limit, the other two are inside.
        object("Mother").setPosition({0, 0, z});
        frames(2);
        EXPECT_EQ(arrowShown(), shownThere) << "her 20 - " << z << " m from the marker";
        EXPECT_TRUE(object("North/Marker/Ring").activeInHierarchy()) << "the ring stays";
    }
    object("Mother").setPosition({0, 0, 0});
    frames(2);
    EXPECT_TRUE(arrowShown()) << "back once she walks away";

    // A marker switched off while its arrow was aside comes back whole.
    object("Mother").setPosition({0, 0, 20});
    frames(2);
    object("North").setActive(false);
    // She walks away while the marker is inactive, so it has to settle the arrow's state afresh
    // when it is switched on again.
    object("Mother").setPosition({0, 0, 0});
    frames(2);
    object("North").setActive(true);
    frames(2);
    EXPECT_TRUE(arrowShown());
}

} // namespace
} // namespace errands::testing
