/*
 * Drives the gameplay zones by teleporting tagged bodies into box volumes and checking what each
 * zone's component did. A scene is assembled as JSON and started before its objects are looked up;
 * after that, moveTo() and leave() change one position and run one frame each, so an entry or an
 * exit is visible as soon as they return. Outcomes are read from the call list of the Probe on
 * "Log" or from the state of the affected objects. Zones sharing a scene stand ten units apart on
 * the x axis, so a visitor touches one at a time. Frame counts stand for time at 60 frames a
 * second.
 */
#include "support/GameplayScene.h"
#include "support/Probe.h"

#include "activities/ArrowController.h"
#include "activities/DoorsTrigger.h"
#include "activities/WayPointContainer.h"
#include "activities/ZoneParitcles.h"
#include "activities/pointer.h"
#include "flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/physics/RigidBody.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// Visitors are kinematic spheres, parked far away and moved into a zone between two frames.
json visitor(const std::string& name, const std::string& tag, int colliders = 1) {
    json components = json::array();
    for (int i = 0; i < colliders; ++i) {
        // Further spheres sit 0.1 higher each. Two of radius 0.5 still both fit in a zone's box of
        // 2 units, so one move brings both in during the same frame.
        components.push_back({{"type", "SphereCollider"}, {"radius", 0.5}, {"center", {0, i * 0.1, 0}}});
    }
    // With no gravity and a kinematic body the visitor stays exactly where a test puts it, however
    // many frames run.
    components.push_back({{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}});
    return {{"name", name}, {"tag", tag}, {"position", {0, 0, -100}}, {"components", components}};
}

// The box reaches one unit to each side of x, so a sphere of radius 0.5 touches it only when its
// centre is within 1.5 of x along that axis. The collider goes in front of the behaviours under
// test; components is a copy, so the caller's array is untouched.
json zone(const std::string& name, float x, json components) {
    components.insert(components.begin(), json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}});
    return {{"name", name}, {"position", {x, 0, 0}}, {"components", components}};
}

// An event list with a single entry, aimed at the Probe on the object "Log". The Probe records it
// with the operation's name, so say("pump") is read back as "Say(pump)".
json say(const std::string& what) {
    return json::array({{{"target", "Log"}, {"component", "Probe"}, {"op", "Say"}, {"arg", what}}});
}

class TriggerZoneTest : public GameplayFixture {
protected:
    // The type has to be registered before a scene naming "Probe" is loaded, which start() does
    // for the "Log" object.
    TriggerZoneTest() { Probe::registerType(); }

    // The gameplay fixture with the zones and visitors added; runs its first frame.
    void start(json extra) {
        // Everything is appended behind the fixture's own objects, so their positions in the array
        // do not shift.
        json scene = gameplayScene();
        for (auto& o : extra) {
            scene["objects"].push_back(o);
        }
        scene["objects"].push_back({{"name", "Log"}, {"components", {{{"type", "Probe"}}}}});
        // The tags come in near misses on purpose: "car" against "PlayerCar" and "Player" against
        // "player". A zone comparing loosely or ignoring case would react to the wrong visitor.
        for (auto [name, tag] : {std::pair{"Mother", "Player"}, std::pair{"Van", "car"}, std::pair{"Kid", "Children"},
                                 std::pair{"PlayerCar", "PlayerCar"}, std::pair{"Lower", "player"}}) {
            scene["objects"].push_back(visitor(name, tag));
        }
        scene["objects"].push_back(visitor("TwinCar", "car", 2));
        addScene("Game Play", scene.dump());
        startGameplay();
        // A failed ASSERT leaves only start(), not the test that called it. The message is
        // evaluated on failure alone, so front() is not reached with an empty list.
        ASSERT_TRUE(errors().empty()) << errors().front();
    }
    // Puts the visitor at x (0 on the zone line) and runs a frame, so the physics reports the change.
    void moveTo(const std::string& name, float x, float z = 0) {
        object(name).setPosition({x, 0, z});
        frames(1);
    }
    // Returns the visitor to its parking depth of z = -100, clear of every zone, and runs the
    // frame in which the exit is noticed.
    void leave(const std::string& name) { moveTo(name, 0, -100); }
    // Hands out the Probe's own list, not a copy, so a test can clear it between two cases.
    std::vector<std::string>& said() { return component<Probe>("Log").calls; }
};

TEST_F(TriggerZoneTest, eachZoneReactsOnlyToItsExactTagsOncePerColliderEnter) {
    start(json::array({
        zone("Trigger", 0, json::array({{{"type", "TriggerEvent"}, {"Triggerevent", say("trigger")}}})),
        zone("Reception", 10, json::array({{{"type", "ReceptionCollider"}, {"OnEnter", say("reception")}}})),
        zone("Pump", 20, json::array({{{"type", "PetrolPampCarTriger"}, {"Triggerevents", say("pump")}}})),
    }));
    struct Case {
        const char* visitor;
        float x;
        std::vector<std::string> expected;
    };
    // Read by zone: "Trigger" answers to Player and car, "Reception" to Player alone, "Pump" to
    // car alone. TwinCar has two colliders and therefore expects two calls from one arrival.
    const Case cases[] = {
        {"Mother", 0, {"Say(trigger)"}},
        {"Van", 0, {"Say(trigger)"}},
        {"Kid", 0, {}},
        {"Lower", 0, {}},
        {"TwinCar", 0, {"Say(trigger)", "Say(trigger)"}},
        {"Mother", 10, {"Say(reception)"}},
        {"Van", 10, {}},
        {"Van", 20, {"Say(pump)"}},
        {"Mother", 20, {}},
        {"PlayerCar", 20, {}},
    };
    for (const auto& c : cases) {
        said().clear();
        moveTo(c.visitor, c.x);
        EXPECT_EQ(said(), c.expected) << c.visitor << " at " << c.x;
        // Only a change from outside to inside counts as an entry. Without this step the second
        // moveTo() would set the same position again and nothing new would be recorded.
        leave(c.visitor);
        // No once-only guard: the same visitor again acts again.
        moveTo(c.visitor, c.x);
        // The list is not cleared between the two visits, so it holds both: TwinCar expects 2
        // calls after the first and 4 here, and a visitor that is ignored stays at 0.
        EXPECT_EQ(said().size(), 2 * c.expected.size()) << c.visitor << " at " << c.x;
        leave(c.visitor);
    }
}

TEST_F(TriggerZoneTest, aDoorOpensForThePlayerOrAChildAndClosesWhenEitherLeaves) {
    start(json::array(
        {zone("Door", 0,
              json::array({{{"type", "Animator"},
                            {"controller", {{"parameters", {{"Open", false}}}, {"states", {{{"name", "Shut"}}}}}}},
                           {{"type", "DoorsTrigger"}}}))}));
    auto& anim = component<Animator>("Door");
    moveTo("Kid", 0);
    EXPECT_TRUE(anim.getBool("Open"));
    // At 0.5 she is well inside the box, so she and the child are in the doorway together when the
    // child leaves on the next line.
    moveTo("Mother", 0.5f);
    leave("Kid");
    EXPECT_FALSE(anim.getBool("Open")) << "no count of who is inside";
    leave("Mother");
    // The door is already shut here, so the check that follows shows that the car's tag does not
    // open it.
    moveTo("Van", 0);
    EXPECT_FALSE(anim.getBool("Open"));
}

// A door that becomes live with her already inside hears of her before the start pass: it must have taken its
// animator in start() by then (at load, and when its object is switched on later).
TEST_F(TriggerZoneTest, aDoorThatBecomesLiveWithHerInsideOpensOnItsFirstFrame) {
    // Builds the same door for both halves of the test; only the name and the x position differ,
    // so each has its own visitor.
    auto door = [](const std::string& name, float x) {
        return zone(
            name, x,
            json::array({{{"type", "Animator"},
                          {"controller", {{"parameters", {{"Open", false}}}, {"states", {{{"name", "Shut"}}}}}}},
                         {{"type", "DoorsTrigger"}}}));
    };
    json atLoad = door("Door", 0);
    json later = door("Late Door", 10);
    later["active"] = false;
    json inside = visitor("Mum", "Player");
    // Overrides the parking position, so the overlap already exists when the scene loads and no
    // move ever causes it.
    inside["position"] = {0, 0, 0};
    json insideLater = visitor("Mum Too", "Player");
    insideLater["position"] = {10, 0, 0};
    start(json::array({atLoad, later, inside, insideLater}));
    EXPECT_TRUE(component<Animator>("Door").getBool("Open"));

    // The visitor has stood at x = 10 since the scene loaded. Switching the door on is the only
    // change, so the entry has to come from the door becoming live.
    object("Late Door").setActive(true);
    frames(1);
    EXPECT_TRUE(component<Animator>("Late Door").getBool("Open"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(TriggerZoneTest, kitchenCinemaAndHoldingZonesDoTheirOneThing) {
    // Each zone names the object it acts on. The cart is parked at x = 50, outside all three
    // boxes, so its own collider cannot set off a zone.
    start(json::array({
        zone("Kitchen", 0, json::array({{{"type", "KitchenCollider"}, {"Partical", "Marker"}}})),
        zone("Cinema", 10, json::array({{{"type", "CinemaDoorOpen"}, {"DoorOpenAnimator", "CinemaDoor"}}})),
        zone("Hold", 20, json::array({{{"type", "CARRRRRRRR"}, {"cartrig", "Cart"}}})),
        json{{"name", "Marker"}},
        json{{"name", "CinemaDoor"},
             {"components",
              {{{"type", "Animator"}, {"enabled", false}, {"controller", {{"states", {{{"name", "Shut"}}}}}}}}}},
        json{{"name", "Cart"},
             {"position", {50, 0, 0}},
             {"components", {{{"type", "BoxCollider"}}, {{"type", "RigidBody"}}}}},
    }));
    // The car goes first, while the marker is still on; in the other order a marker already
    // switched off would hide a wrong reaction to the car.
    moveTo("Van", 0);
    EXPECT_TRUE(object("Marker").activeSelf()) << "the car does not count in the kitchen";
    moveTo("Mother", 0);
    EXPECT_FALSE(object("Marker").activeSelf());
    moveTo("Mother", 10);
    // The animator is disabled in the scene data, so finding it enabled proves that her arrival
    // switched it on.
    EXPECT_TRUE(component<Animator>("CinemaDoor").enabled());
    moveTo("Mother", 20);
    EXPECT_FALSE(component<RigidBody>("Cart").isKinematic);
    // She is still standing in the zone, so the change of the cart's body from free to held comes
    // from the car's entry.
    moveTo("Van", 20);
    EXPECT_TRUE(component<RigidBody>("Cart").isKinematic);
}

TEST_F(TriggerZoneTest, drivingIntoTheMarketZoneTwiceCompletesTwiceAndOnlyForThePlayersCar) {
    setProgress(2, 2);
    // The market's own body starts non-kinematic, which makes the later isKinematic check
    // meaningful. Gravity is off so that it does not fall away from the visitors.
    start(json::array({zone("Market", 0,
                            json::array({{{"type", "RigidBody"}, {"isKinematic", false}, {"useGravity", false}},
                                         {{"type", "CarTriggerEnterMarket"}}}))}));
    moveTo("Van", 0);
    // Longer than the 120 frames a completion takes, so one wrongly started by the "car" tag would
    // have shown its panel by now.
    frames(150);
    EXPECT_FALSE(object("Canvas/CompletePanel").activeSelf()) << "\"car\" is not the player's car";
    leave("Van");
    moveTo("PlayerCar", 0);
    EXPECT_TRUE(component<RigidBody>("Market").isKinematic);
    leave("PlayerCar");
    moveTo("PlayerCar", 0);
    // Each entry starts its own "Complete" task; the second neither replaces the first nor is
    // refused while the first is waiting.
    EXPECT_EQ(GameManager::instance->runningTaskCount("Complete"), 2u);
    // The first arrival is already two frames old, one for leave() and one for the second
    // moveTo(). 2 + 117 makes 119 frames, one short of the 120 that are 2 s, and the next frame
    // completes it.
    frames(117);
    EXPECT_FALSE(object("Canvas/CompletePanel").activeSelf());
    frames(1);
    EXPECT_TRUE(object("Canvas/CompletePanel").activeSelf()) << "2 s after the first arrival";
    // The second arrival came two frames after the first, so its task also ends within these two
    // frames. The stored value is 3 although two completions ran.
    frames(2);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 3);
}

TEST_F(TriggerZoneTest, theCoffeeShopFiresOnItsFirstFrameAndTheEnvironmentPartOnCreation) {
    // Neither object has a collider, so nothing here depends on a visitor: the effects come from
    // the components becoming live.
    json scene = json::array({
        {{"name", "Coffee"}, {"components", {{{"type", "CoffeeShopController"}, {"OnEnter", say("coffee")}}}}},
        {{"name", "Env"}, {"components", {{{"type", "Env_Activate"}, {"Env", "Park"}}}}},
        {{"name", "Park"}, {"active", false}},
    });
    start(scene);
    EXPECT_EQ(said(), std::vector<std::string>{"Say(coffee)"});
    EXPECT_TRUE(object("Park").activeSelf());
    // Five more frames show that the event belongs to the first frame and is not repeated on later
    // ones.
    frames(5);
    EXPECT_EQ(said().size(), 1u);
}

TEST_F(TriggerZoneTest, aRouteAdvancesOneWaypointPerCarEnterAndEndsAtItsLength) {
    json scene = gameplayScene();
    // The container has to sit on an activity the fixture already has, so the scene is built here
    // instead of through start(). The indexes depend on the order of gameplayScene() and must lead
    // to the object looked up below as "Activities/A0"; change both together.
    scene["objects"][5]["children"][0]["components"].push_back(
        {{"type", "WayPointContainer"}, {"WayPoint", {"Route/A", "Route/B", "Route/C"}}});
    json route = {{"name", "Route"},
                  {"children",
                   {zone("A", 0, json::array({{{"type", "WayPointsONOFF"}}})),
                    zone("B", 10, json::array({{{"type", "WayPointsONOFF"}}})),
                    zone("C", 20, json::array({{{"type", "WayPointsONOFF"}}}))}}};
    // Only A starts active. B and C are off until the route reaches them, so they cannot be
    // entered early.
    route["children"][1]["active"] = false;
    route["children"][2]["active"] = false;
    scene["objects"].push_back(route);
    for (auto [name, tag] : {std::pair{"Mother", "Player"}, std::pair{"Van", "car"}}) {
        scene["objects"].push_back(visitor(name, tag));
    }
    addScene("Game Play", scene.dump());
    startGameplay();
    auto& container = component<WayPointContainer>("Activities/A0");
    frames(1);
    EXPECT_EQ(container.MaxWayPoint, 3);
    // Gives one character per waypoint, its letter when active and a dash when not: "-B-" means
    // that only the second is on.
    auto shown = [&] {
        std::string s;
        for (const char* w : {"A", "B", "C"}) {
            s += object(std::string("Route/") + w).activeSelf() ? w : "-";
        }
        return s;
    };
    moveTo("Mother", 0);
    EXPECT_EQ(shown(), "A--") << "only the car advances a route";
    moveTo("Van", 0);
    EXPECT_EQ(shown(), "-B-");
    moveTo("Van", 10);
    EXPECT_EQ(shown(), "--C");
    moveTo("Van", 20);
    EXPECT_EQ(shown(), "---");
    EXPECT_EQ(container.CurrentWayPoint, 3);
    // CurrentWayPoint already equals MaxWayPoint, both 3. One more advance must leave it there and
    // not step past the end of the list.
    container.ActiviteWayPoint();
    EXPECT_EQ(container.CurrentWayPoint, 3);
}

TEST_F(TriggerZoneTest, aZoneOfThreeMarkersEnteredFourTimesKeepsItsLast) {
    start(json::array({
        zone("Zone", 0, json::array({{{"type", "ParticalControllers"}, {"zoneparticle", "Markers"}}})),
        json{
            {"name", "Markers"},
            {"components", {{{"type", "ZoneParitcles"}, {"Paritcles", {"Markers/M0", "Markers/M1", "Markers/M2"}}}}},
            {"children", {{{"name", "M0"}}, {{"name", "M1"}, {"active", false}}, {{"name", "M2"}, {"active", false}}}}},
    }));
    auto& markers = component<ZoneParitcles>("Markers");
    std::vector<int> seen;
    for (int visit = 0; visit < 4; ++visit) {
        // Even visits are hers and odd ones the car's, so both tags are seen to advance the
        // markers.
        moveTo(visit % 2 ? "Van" : "Mother", 0);
        seen.push_back(markers.i);
        EXPECT_TRUE(object("Markers/M" + std::to_string(markers.i)).activeSelf());
        leave(visit % 2 ? "Van" : "Mother");
    }
    // The index starts at 0, so the first two entries move it to 1 and 2. The third and fourth
    // find it at the last marker and leave it at 2, with that marker still showing.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_FALSE(object("Markers/M0").activeSelf());
    EXPECT_FALSE(object("Markers/M1").activeSelf());
}

TEST_F(TriggerZoneTest, arrowsFaceTheirTargetsWithTheWorldUpAndKeepTheirRotationWhenItIsGone) {
    start(json::array({
        json{{"name", "Arrow"}, {"components", {{{"type", "ArrowController"}, {"Target", "Goal"}}}}},
        json{{"name", "Goal"}, {"position", {10, 0, 0}}},
    }));
    // The pointer takes the controller's Arrow on its first frame.
    GameManager::instance->Arrow = Ref<SceneObject>(&object("Goal"));
    auto& p = engine.createObject("Pointer");
    p.setPosition({0, 0, 5});
    p.addComponent<pointer>();
    frames(1);
    EXPECT_TRUE(nearlyEqual(object("Arrow").forward(), {1, 0, 0}));
    EXPECT_TRUE(nearlyEqual(object("Arrow").up(), {0, 1, 0}));
    // The expected direction is target minus own position: (10, 0, 0) - (0, 0, 5) = (10, 0, -5),
    // scaled to length one.
    EXPECT_TRUE(nearlyEqual(object("Pointer").forward(), Vec3(10, 0, -5).normalized()));
    // Taken by value before the target is destroyed, so the later comparison is not made against
    // the arrow's own live rotation.
    const Quat before = object("Arrow").rotation();
    // This removes the target of the arrow and of the pointer at once. The following frames must
    // neither turn the arrow nor log an error from either of them.
    engine.destroy(object("Goal"));
    frames(2);
    EXPECT_TRUE(nearlyEqual(object("Arrow").rotation(), before));
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace errands::testing
