#include "support/EngineFixture.h"

#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "player/Follower.h"
#include "player/PlayerTypes.h"

#include <cmath>
#include <string>

namespace errands::testing {
namespace {

// A room 10 × 8 whose south wall has one 2 m door at x = 2, the walking ways through it, the mother (moved by
// the test), the family car parked outside with its driver figure, and the son by the sofa, following her.
constexpr const char* kHouse = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"name": "House", "children": [
        {"name": "North", "position": [0, 1.5, 4], "scale": [10, 3, 0.3], "components": [{"type": "BoxCollider"}]},
        {"name": "West", "position": [-5, 1.5, 0], "scale": [0.3, 3, 8], "components": [{"type": "BoxCollider"}]},
        {"name": "East", "position": [5, 1.5, 0], "scale": [0.3, 3, 8], "components": [{"type": "BoxCollider"}]},
        {"name": "South West", "position": [-2, 1.5, -4], "scale": [6, 3, 0.3], "components": [{"type": "BoxCollider"}]},
        {"name": "South East", "position": [4, 1.5, -4], "scale": [2, 3, 0.3], "components": [{"type": "BoxCollider"}]}]},
    {"name": "Paths", "components": [{"type": "Navigation", "links": [["Sofa", "Hall", "Door", "Porch", "Street"]]}],
     "children": [{"name": "Sofa", "position": [-3, 0, 2]}, {"name": "Hall", "position": [2, 0, -2]},
                  {"name": "Door", "position": [2, 0, -4]}, {"name": "Porch", "position": [2, 0, -6]},
                  {"name": "Street", "position": [-6, 0, -12]}]},
    {"name": "Mother", "position": [-3, 0, 1]},
    {"name": "Car", "position": [8, 0.9, -10], "rotation": [0, 90, 0],
     "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [1.8, 0.8, 4]}],
     "children": [{"name": "Driver", "active": false}]},
    {"name": "Son", "position": [-3.5, 0, 2.8],
     "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                    {"type": "CapsuleCollider", "radius": 0.25, "height": 1.2, "center": [0, 0.6, 0]},
                    {"type": "Follower", "leader": "Mother", "car": "Car", "driver": "Car/Driver", "seat": [0.4, -0.3, -1],
                     "hideWhile": ["Copy"]}],
     "children": [{"name": "Figure"}]},
    {"name": "Copy", "active": false}]})";

class FollowerTest : public EngineFixture {
protected:
    FollowerTest() { registerPlayerTypes(TypeRegistry::global()); }
    void SetUp() override {
        addScene("House", kHouse);
        loadNow("House");
        frames(1);
    }
    SceneObject& mother() { return object("Mother"); }
    SceneObject& son() { return object("Son"); }
    Follower& follower() { return component<Follower>("Son"); }
    static float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // Walks her along the points at `speed`, a frame at a time, calling `each` after every frame.
    template <class F> void walkHer(std::initializer_list<Vec3> points, float speed, F each) {
        for (Vec3 to : points) {
            for (;;) {
                const Vec3 at = mother().position();
                const Vec3 way = to - at;
                const float left = way.length();
                if (left < 1e-3f) {
                    break;
                }
                const float step = std::min(left, speed * kFrame);
                mother().setPositionAndRotation(at + way * (step / left), Quat::lookRotation(way / left));
                frames(1);
                each();
            }
        }
    }
};

TEST_F(FollowerTest, aChildFollowsHerOutThroughTheDoorNeverEnteringAWallAndKeepsItsDistance) {
    const auto walls = Navigation::wallsOf({&object("House")}, false);
    ASSERT_EQ(walls.size(), 5u);
    const WaypointGraph::Body body{0.25f, Navigation::kLow, Navigation::kHigh};
    float closest = 1e9f;
    int inWall = 0;
    auto watch = [&] {
        const Vec3 p = son().position();
        for (const auto& w : walls) {
            inWall += WaypointGraph::crosses(p, p, w, body) ? 1 : 0;
        }
        closest = std::min(closest, flatDistance(p, mother().position()));
    };
    // He is in the far corner when she goes out of the door and along the house's front, to stand outside the
    // wall from him: the straight way to her is through that wall.
    son().setPosition({-4, 0, 3});
    mother().setPosition({2, 0, -3});
    frames(1);
    walkHer({{2, 0, -6}, {-4, 0, -5.5f}, {-6, 0, -7}}, 2.5f, watch);
    for (int i = 0; i < 300; ++i) {
        frames(1);
        watch();
    }
    EXPECT_EQ(inWall, 0) << "frames with the son inside a wall";
    EXPECT_GT(closest, 1.0f) << "he never walks into her";
    EXPECT_LT(flatDistance(son().position(), mother().position()), 2.2f) << "he caught up with her";
    EXPECT_LT(son().position().z, -4.5f) << "he is out of the house";
    EXPECT_TRUE(errors().empty());
}

TEST_F(FollowerTest, theChildRidesSeatedInTheCarWhileSheDrivesAndGetsOutBesideItWhenSheDoes) {
    walkHer({{2, 0, -2}, {2, 0, -6}, {6, 0, -8}}, 2.5f, [] {});
    frames(120);
    ASSERT_LT(flatDistance(son().position(), mother().position()), 2.5f);

    // She gets in: her walking self goes, her figure at the wheel comes.
    mother().setActive(false);
    object("Car/Driver").setActive(true);
    frames(1);
    EXPECT_TRUE(follower().riding());
    EXPECT_FALSE(son().getComponent<Collider>()->isActiveAndEnabled()) << "no body in the car's own";

    // The car drives 30 m east and turns round; he stays in his seat all the way.
    SceneObject& car = object("Car");
    float offSeat = 0;
    for (int i = 1; i <= 120; ++i) {
        car.setPositionAndRotation(Vec3{8 + 0.25f * i, 0.9f, -10}, Quat::fromEuler({0, 90 + 1.5f * i, 0}));
        frames(1);
        offSeat = std::max(offSeat, Vec3::distance(son().position(), car.transformPoint({0.4f, -0.3f, -1})));
    }
    EXPECT_LT(offSeat, 1e-3f);
    EXPECT_TRUE(follower().riding());

    // She gets out on the driver's side.
    object("Car/Driver").setActive(false);
    mother().setPosition(car.transformPoint({-2.3f, -0.9f, 0}));
    mother().setActive(true);
    frames(1);
    EXPECT_FALSE(follower().riding());
    EXPECT_TRUE(son().getComponent<Collider>()->isActiveAndEnabled());
    EXPECT_LT(flatDistance(son().position(), car.position()), 3.0f);
    EXPECT_GT(flatDistance(son().position(), car.position()), 1.5f) << "beside the car, not in it";
    EXPECT_NEAR(son().position().y, 0, 1e-3f) << "on the ground";
}

TEST_F(FollowerTest, leftBehindFarFromTheCarHeStaysAndACutscenesCopyHidesHim) {
    follower().boardDistance = 5;
    mother().setActive(false);
    object("Car/Driver").setActive(true);
    frames(2);
    EXPECT_FALSE(follower().riding()) << "the car is 15 m off";

    EXPECT_TRUE(object("Son/Figure").activeSelf());
    object("Copy").setActive(true);
    frames(1);
    EXPECT_FALSE(object("Son/Figure").activeSelf());
    object("Copy").setActive(false);
    frames(1);
    EXPECT_TRUE(object("Son/Figure").activeSelf());
}

TEST_F(FollowerTest, standingInHerWayHeStepsAsideAsSheComesAndSheNeverWalksIntoHim) {
    // He waits in the hall; she comes straight at him from the sofa and walks on to the door.
    follower().Stay();
    son().setPosition({2, 0, -1.5f});
    mother().setPosition({2, 0, 3});
    frames(1);
    float closest = 1e9f;
    walkHer({{2, 0, -4}}, 2.5f,
            [&] { closest = std::min(closest, flatDistance(son().position(), mother().position())); });
    EXPECT_GT(closest, 0.5f) << "he stepped out of her line before she reached him";
    EXPECT_GT(std::fabs(son().position().x - 2), 0.5f);
}

} // namespace
} // namespace errands::testing
