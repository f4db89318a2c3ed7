/*
 * Checks route finding for walkers at two levels. The first tests fill a WaypointGraph or place
 * walls by hand and pin down shortest chains, refused links and the geometry of
 * WaypointGraph::crosses. The later ones load a small room through the engine and ask its
 * Navigation component for paths and faulty links. Each leg of a path is then run through crosses
 * against the collected walls, so the geometry tested first judges the routes.
 */
#include "support/EngineFixture.h"

#include "platform/navigation/Navigation.h"
#include "platform/navigation/WaypointGraph.h"

#include <string>
#include <vector>

namespace errands::testing {
namespace {

// Joins the names along a chain with spaces, so an expected route reads as one string; an empty
// chain, meaning no route, gives "".
std::string names(const WaypointGraph& g, const std::vector<int>& way) {
    std::string out;
    for (int i : way) {
        out += (out.empty() ? "" : " ") + g.point(i).name;
    }
    return out;
}

TEST(WaypointGraphTest, theShortestChainOfLinksIsFoundAndNoneWhereNothingJoins) {
    //  A(0,0) - B(10,0) - C(10,10)
    //   \                  /
    //    D(0,4) -------- E(6,6)      F stands alone
    WaypointGraph g;
    // Links and cases below refer to points by the order they are added in: A is 0, F is 5, and 6
    // is the first index out of range.
    for (auto [name, x, z] : std::vector<std::tuple<const char*, float, float>>{
             {"A", 0, 0}, {"B", 10, 0}, {"C", 10, 10}, {"D", 0, 4}, {"E", 6, 6}, {"F", 50, 50}}) {
        g.addPoint(name, {x, 0, z});
    }
    EXPECT_TRUE(g.link(0, 1));
    EXPECT_TRUE(g.link(1, 2));
    EXPECT_TRUE(g.link(0, 3));
    EXPECT_TRUE(g.link(3, 4));
    EXPECT_TRUE(g.link(4, 2));
    EXPECT_FALSE(g.link(1, 0)) << "a link that is there already";
    EXPECT_FALSE(g.link(2, 2)) << "a point to itself";
    EXPECT_FALSE(g.link(0, 6)) << "an index out of range";
    EXPECT_FALSE(g.link(-1, 0));
    // Still the five accepted links: the refused calls stored nothing.
    EXPECT_EQ(g.links().size(), 5u);

    struct Case {
        int from, to;
        const char* way;
    };
    const Case cases[] = {
        {0, 2, "A D E C"},                                           // 4 + 6.3 + 5.7 = 16 beats 10 + 10
        {2, 0, "C E D A"},                                           // links go both ways
        {1, 3, "B A D"},   {3, 1, "D A B"}, {4, 4, "E"}, {0, 5, ""}, // nothing joins F
        {0, 9, ""},        {-2, 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(g, g.shortestPath(c.from, c.to)), c.way) << c.from << " to " << c.to;
    }
    // A and C are equally far from (9, 1), both √82 ≈ 9.06 m, and are expected in index order. F
    // is listed although no link reaches it.
    EXPECT_EQ(names(g, g.byDistance({9, 0, 1})), "B E A C D F");
}

TEST(WaypointGraphTest, aWalkerCrossesAWallItsBodyWouldTouchAndStepsOverOneBelowItsKnees) {
    // A wall 10 m long along x, 3 m high, 0.4 m thick, standing on the ground at z = 0.
    const WallBox wall{"Wall", {0, 1.5f, 0}, Quat::identity(), {5, 1.5f, 0.2f}};
    const WallBox kerb{"Kerb", {0, 0.1f, 0}, Quat::identity(), {5, 0.1f, 0.2f}};
    const WallBox turned{"Turned", {0, 1.5f, 0}, Quat::fromEuler({0, 90, 0}), {5, 1.5f, 0.2f}};
    const WallBox floating{"Sign", {0, 3, 0}, Quat::identity(), {5, 0.5f, 0.2f}};
    // With a half width of 0.25, a path 0.5 from the wall's middle line is 0.3 off its face and
    // passes, while 0.4 leaves 0.2 and touches. The kerb's top at 0.2 lies under 0.3 and the
    // sign's underside at 2.5 over 1.5, so neither blocks.
    const WaypointGraph::Body body{0.25f, 0.3f, 1.5f};
    struct Case {
        const char* what;
        const WallBox& wall;
        Vec3 a, b;
        bool crosses;
    };
    // Turned a quarter, the wall runs along z within 0.2 of x = 0: a walk down x = 0 goes
    // lengthwise through it, and one at x = 1 keeps 0.8 from its face.
    const Case cases[] = {
        {"straight through", wall, {0, 0, -3}, {0, 0, 3}, true},
        {"through at a slant", wall, {-8, 0, -3}, {2, 0, 3}, true},
        {"past its end", wall, {6, 0, -3}, {6, 0, 3}, false},
        {"past its end by less than the body's half width", wall, {5.2f, 0, -3}, {5.2f, 0, 3}, true},
        {"along it, clear of its face", wall, {-8, 0, 0.5f}, {8, 0, 0.5f}, false},
        {"along it, brushing its face", wall, {-8, 0, 0.4f}, {8, 0, 0.4f}, true},
        {"ending short of it", wall, {0, 0, -3}, {0, 0, -0.5f}, false},
        {"over a kerb", kerb, {0, 0, -3}, {0, 0, 3}, false},
        {"under a sign", floating, {0, 0, -3}, {0, 0, 3}, false},
        {"across a wall turned a quarter", turned, {-3, 0, 0}, {3, 0, 0}, true},
        {"where the turned wall is not", turned, {0, 0, -3}, {0, 0, 3}, true},
        {"beside the turned wall", turned, {1, 0, -3}, {1, 0, 3}, false},
        {"on the floor above it", wall, {0, 3.2f, -3}, {0, 3.2f, 3}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaypointGraph::crosses(c.a, c.b, c.wall, body), c.crosses) << c.what;
    }
}

// A room 10 × 8 with one door in its south wall at x = 2; a waypoint inside, one in the doorway, one outside.
constexpr const char* kRoom = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"name": "House", "children": [
        {"name": "North", "position": [0, 1.5, 4], "scale": [10, 3, 0.3], "components": [{"type": "BoxCollider"}]},
        {"name": "West", "position": [-5, 1.5, 0], "scale": [0.3, 3, 8], "components": [{"type": "BoxCollider"}]},
        {"name": "East", "position": [5, 1.5, 0], "scale": [0.3, 3, 8], "components": [{"type": "BoxCollider"}]},
        {"name": "South West", "position": [-2, 1.5, -4], "scale": [6, 3, 0.3], "components": [{"type": "BoxCollider"}]},
        {"name": "South East", "position": [4, 1.5, -4], "scale": [2, 3, 0.3], "components": [{"type": "BoxCollider"}]},
        {"name": "Cart", "position": [0, 0.5, -10], "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [3, 1, 3]}]}]},
    {"name": "Paths", "components": [{"type": "Navigation", "links": [["Sofa", "Hall", "Door", "Porch", "Street"]]}],
     "children": [{"name": "Sofa", "position": [-3, 0, 2]}, {"name": "Hall", "position": [2, 0, -2]},
                  {"name": "Door", "position": [2, 0, -4]}, {"name": "Porch", "position": [2, 0, -6]},
                  {"name": "Street", "position": [-6, 0, -12]}]}]})";

class NavigationTest : public EngineFixture {
protected:
    Navigation& nav() { return component<Navigation>("Paths"); }
};

TEST_F(NavigationTest, theWayOutOfARoomGoesThroughItsDoorAndNoLegOfItEntersAWall) {
    addScene("Room", kRoom);
    loadNow("Room");
    frames(1);
    ASSERT_EQ(Navigation::of(engine), &nav());
    const auto walls = Navigation::wallsOf(engine.roots(), false);
    EXPECT_EQ(walls.size(), 6u) << "the ground and five walls; the cart moves, so it is no wall";

    struct Case {
        const char* what;
        Vec3 from, to;
        std::vector<Vec3> way;
    };
    // Sofa and Hall do not appear because the door can be reached directly. The way to (9, -6)
    // needs the porch: straight from the door, the leg would be at z = -4.29 by the wall's end at
    // x = 3, only 0.14 from its outer face at -4.15.
    const std::vector<Case> cases = {
        {"in plain sight: straight there", {-3, 0, 0}, {3, 0, 2}, {{3, 0, 2}}},
        {"out of the room round its corner: by the door and the porch",
         {-3, 0, 1},
         {9, 0, -6},
         {{2, 0, -4}, {2, 0, -6}, {9, 0, -6}}},
        {"out of the room where the door is in line: straight there", {-3, 0, 1}, {8, 0, -10}, {{8, 0, -10}}},
        {"into the room from the street", {8, 0, -10}, {-4, 0, 3}, {{2, 0, -4}, {-4, 0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec3> way = nav().path(c.from, c.to);
        EXPECT_EQ(way, c.way);
        // A way leaves out its start, so the first leg has to be measured from c.from.
        Vec3 at = c.from;
        for (Vec3 next : way) {
            // The ground is among these walls too; its top at y = 0 is level with the walker's
            // feet and must not count as crossed.
            for (const auto& wall : walls) {
                EXPECT_FALSE(WaypointGraph::crosses(at, next, wall, nav().body())) << wall.name;
            }
            at = next;
        }
    }
}

TEST_F(NavigationTest, linksThroughWallsAndLinksToNoWaypointAreEachOneLineNamingThem) {
    std::string room = kRoom;
    const std::string good = R"([["Sofa", "Hall", "Door", "Porch", "Street"]])";
    // The search text has to match kRoom letter for letter, or find gives npos and replace throws
    // std::out_of_range. Of the added entries, 1 joins real waypoints through a wall, 2 names an
    // unknown child and 3 is a chain of one.
    room.replace(room.find(good), good.size(),
                 R"([["Sofa", "Hall", "Door", "Porch", "Street"], ["Sofa", "Porch"], ["Hall", "Attic"], ["Door"]])");
    addScene("Room", room);
    loadNow("Room");
    frames(1);
    // From Sofa (-3, 2) to Porch (2, -6) the line is at x = 0.75 when z = -4, inside South West,
    // which spans x from -5 to 1. The link from Porch to Street clips the cart near (-1.5, -8.6)
    // but is not reported, since the cart is no wall.
    EXPECT_EQ(nav().linksThroughWalls(engine.roots(), false),
              std::vector<std::string>{
                  R"(the link from waypoint "Sofa" to "Porch" passes through the wall "House/South West")"});
    EXPECT_EQ(nav().faults(),
              (std::vector<std::string>{R"(links[2]: no waypoint "Attic" among the children)",
                                        "links[3] joins nothing: a chain needs two waypoints or more"}));
    // A count of 2 also shows that the link through the wall, though just found, is returned and
    // not logged as a warning.
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u) << "the faults are logged as the graph comes up";

    engine.findPath("House/South West")->setActive(false);
    EXPECT_TRUE(nav().linksThroughWalls(engine.roots(), false).empty()) << "a wall switched off is no wall";
    EXPECT_EQ(nav().linksThroughWalls(engine.roots(), true).size(), 1u) << "unless asked to count those too";
}

} // namespace
} // namespace errands::testing
