#include "support/EngineFixture.h"

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/FollowCamera.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace errands::testing {
namespace {

class FollowCameraTest : public EngineFixture {
protected:
    void loadStreet(const std::string& camera) {
        addScene("Street", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
            {"name": "Mother", "tag": "Player", "position": [2, 0, 3], "components": [{"type": "CharacterController"}]},
            )" + camera + "]}");
        loadNow("Street");
    }
    SceneObject& eye() { return object("Eye"); }
    float yaw(const SceneObject& o) {
        const Vec3 f = o.forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
};

TEST_F(FollowCameraTest, standsAtItsOffsetLookingAtTheTargetAndNeverTurnsWithIt) {
    loadStreet(R"({"name": "Eye", "components": [{"type": "Camera"},
        {"type": "FollowCamera", "target": "Mother", "offset": [0, 6, -8], "lookHeight": 1}]})");
    // Placed when enabled, before any frame ran.
    EXPECT_TRUE(nearlyEqual(eye().position(), Vec3{2, 6, -5}));

    Input& input = engine.ensureSystem<Input>();
    input.setAxis("Horizontal", 1); // right of the camera: +x, so the mother turns to face +x
    frames(60);
    input.setAxis("Horizontal", 0);
    frames(1);
    const Vec3 mother = object("Mother").position();
    ASSERT_GT(mother.x, 3.5f) << "she walked right";
    EXPECT_NEAR(yaw(object("Mother")), 90, 5);
    EXPECT_TRUE(nearlyEqual(eye().position(), mother + Vec3{0, 6, -8}, 1e-3f));
    EXPECT_NEAR(yaw(eye()), 0, 1e-2f) << "the camera keeps its yaw, so right stays right";
    const Vec3 look = (mother + Vec3{0, 1, 0} - eye().position()).normalized();
    EXPECT_GT(Vec3::dot(eye().forward(), look), 0.9999f);
}

TEST_F(FollowCameraTest, aFollowSpeedClosesTheGapOverTimeAndAMissingTargetLeavesTheCameraWhereItIs) {
    loadStreet(R"({"name": "Eye", "components": [{"type": "Camera"},
        {"type": "FollowCamera", "target": "Mother", "offset": [0, 5, -5], "followSpeed": 4}]})");
    frames(1);
    object("Mother").setPosition({12, 0, 3});
    frames(1);
    const float afterOne = eye().position().x;
    EXPECT_GT(afterOne, 2.0f);
    EXPECT_LT(afterOne, 12.0f) << "on its way, not there at once";
    frames(120);
    EXPECT_NEAR(eye().position().x, 12, 0.01f);

    engine.destroy(object("Mother"));
    frames(2);
    const Vec3 left = eye().position();
    frames(10);
    EXPECT_TRUE(nearlyEqual(eye().position(), left));
    EXPECT_TRUE(errors().empty());
}

TEST_F(FollowCameraTest, aChaseCameraSwingsRoundBehindTheWayTheTargetFacesAtItsOwnPace) {
    loadStreet(R"({"name": "Eye", "components": [{"type": "Camera"},
        {"type": "FollowCamera", "target": "Mother", "offset": [0, 5, -6], "followYaw": 90}]})");
    EXPECT_NEAR(yaw(eye()), 0, 0.5f) << "behind her as she faces +z";
    object("Mother").setRotation(Quat::angleAxis(90, Vec3::up()));
    frames(30); // half a second: 45 of the 90 degrees
    EXPECT_NEAR(yaw(eye()), 45, 2);
    frames(60);
    EXPECT_NEAR(yaw(eye()), 90, 0.5f);
    // Behind her again: 6 m back along -x, 5 m up.
    EXPECT_TRUE(nearlyEqual(eye().position(), object("Mother").position() + Vec3{-6, 5, 0}, 1e-3f));
}

TEST_F(FollowCameraTest, thePlayerTurnsTheViewWithItsAxisAndLookBehindPutsItBehindHer) {
    loadStreet(R"({"name": "Eye", "components": [{"type": "Camera"},
        {"type": "FollowCamera", "target": "Mother", "offset": [0, 6, -8], "turnAxis": "CameraTurn", "turnRate": 90}]})");
    Input& input = engine.ensureSystem<Input>();
    input.pressKey(Key::E); // the view turns right
    frames(30);
    input.releaseKey(Key::E);
    frames(1);
    EXPECT_NEAR(yaw(eye()), 45, 2);
    frames(30);
    EXPECT_NEAR(yaw(eye()), 45, 2) << "it stays turned";
    component<FollowCamera>("Eye").snap();
    EXPECT_NEAR(yaw(eye()), 45, 2) << "a snap keeps the turn";

    object("Mother").setRotation(Quat::angleAxis(180, Vec3::up()));
    component<FollowCamera>("Eye").LookBehind();
    EXPECT_NEAR(std::fabs(yaw(eye())), 180, 0.5f);
    EXPECT_TRUE(nearlyEqual(eye().position(), object("Mother").position() + Vec3{0, 6, 8}, 1e-3f)) << "at once";
}

TEST_F(FollowCameraTest, aWallBetweenTheCameraAndHerPullsTheCameraInFrontOfItAndItEasesBackOnceItIsGone) {
    // A wall 3 m behind her (south), taller than the camera stands: the offset spot is on its far side.
    loadStreet(
        R"({"name": "Wall", "position": [2, 5, 0], "components": [{"type": "BoxCollider", "size": [20, 10, 0.4]}]},
        {"name": "Eye", "components": [{"type": "Camera"},
        {"type": "FollowCamera", "target": "Mother", "offset": [0, 4, -8], "lookHeight": 1.2, "followSpeed": 3,
         "clearance": 0.3}]})");
    frames(2);
    const Vec3 look = object("Mother").position() + Vec3{0, 1.2f, 0};
    EXPECT_GT(eye().position().z, 0.2f) << "still behind the wall";
    EXPECT_LT(eye().position().z, object("Mother").position().z);
    auto& physics = engine.ensureSystem<PhysicsWorld>();
    const Vec3 toHer = look - eye().position();
    const auto hit = physics.raycast(eye().position(), toHer, toHer.length());
    EXPECT_TRUE(!hit || &hit->collider->object() == &object("Mother")) << "something hides her";

    // Her own capsule and the ground below do not pull the camera in.
    engine.destroy(object("Wall"));
    frames(180);
    EXPECT_TRUE(nearlyEqual(eye().position(), object("Mother").position() + Vec3{0, 4, -8}, 0.05f));
}

TEST_F(FollowCameraTest, hemmedInByAWallAndARoofTheCameraStaysOnHerSideOfThem) {
    // Under a porch roof, with a wall 0.6 m behind her: every line out is blocked nearer than the minimum distance
    // (the roof's underside at 2.4 m, the wall's face at z = 2.4).
    loadStreet(
        R"({"name": "Wall", "position": [2, 5, 2.2], "components": [{"type": "BoxCollider", "size": [20, 10, 0.4]}]},
        {"name": "Roof", "position": [2, 2.6, 3], "components": [{"type": "BoxCollider", "size": [20, 0.4, 20]}]},
        {"name": "Eye", "components": [{"type": "Camera"},
        {"type": "FollowCamera", "target": "Mother", "offset": [0, 4, -8], "lookHeight": 1.2, "followSpeed": 3,
         "clearance": 0.3, "minDistance": 1.2}]})");
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // It keeps its clearance: nearer, its near plane cuts into the wall or the roof.
        EXPECT_GT(eye().position().z, 2.4f + 0.25f) << "in or past the wall on frame " << i;
        EXPECT_LT(eye().position().y, 2.4f - 0.25f) << "in or above the roof on frame " << i;
    }
    const Vec3 look = object("Mother").position() + Vec3{0, 1.2f, 0};
    EXPECT_GT(eye().position().y, look.y) << "not looking down on her";
    auto& physics = engine.ensureSystem<PhysicsWorld>();
    const Vec3 toHer = look - eye().position();
    const auto hit = physics.raycast(eye().position(), toHer, toHer.length());
    EXPECT_TRUE(!hit || &hit->collider->object() == &object("Mother")) << "something hides her";
}

// The walking camera of the game's rooms: fixed yaw, pulled in front of walls, at least 1.2 m from her chest.
constexpr const char* kWalkCamera = R"({"name": "Eye", "components": [{"type": "Camera"},
    {"type": "FollowCamera", "target": "Mother", "offset": [0, 5.5, -8], "lookHeight": 1.2, "followSpeed": 4,
     "clearance": 0.25, "minDistance": 1.2}]})";

TEST_F(FollowCameraTest, inANarrowHallTheCameraNeverEntersHerNorAWallAndNeverSwingsRound) {
    // A hall 1.2 m wide running east-west, its walls 2.6 m tall; the camera's offset lies past the south wall.
    addScene("Hall", std::string(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "South Wall", "position": [0, 1.3, -0.7], "components": [{"type": "BoxCollider", "size": [30, 2.6, 0.2]}]},
        {"name": "North Wall", "position": [0, 1.3, 0.7], "components": [{"type": "BoxCollider", "size": [30, 2.6, 0.2]}]},
        {"name": "Mother", "position": [0, 0, 0], "components": [{"type": "CharacterController"}]},
        )") + kWalkCamera +
                         "]}");
    loadNow("Hall");
    Input& input = engine.ensureSystem<Input>();
    // Into the wall on the camera's side, along it, round to the other wall, back along the hall, round again.
    struct Leg {
        float horizontal, vertical;
        int frames;
    };
    const Leg legs[] = {{0, -1, 60}, {1, -1, 90}, {0, 1, 60}, {-1, 0, 150}, {-1, -1, 40}, {1, 0, 30}, {0, 0, 60}};
    int frame = 0;
    float turned = 0;
    float lastYaw = yaw(object("Mother"));
    for (const Leg& leg : legs) {
        input.setAxis("Horizontal", leg.horizontal);
        input.setAxis("Vertical", leg.vertical);
        for (int i = 0; i < leg.frames; ++i, ++frame) {
            frames(1);
            const Vec3 her = object("Mother").position();
            const Vec3 cam = eye().position();
            // Her capsule (0.3 m round, 1.8 m tall) and a margin for the near plane.
            const bool inHer = std::abs(cam.x - her.x) < 0.45f && std::abs(cam.z - her.z) < 0.45f &&
                               cam.y > her.y - 0.15f && cam.y < her.y + 1.95f;
            ASSERT_FALSE(inHer) << "inside her on frame " << frame << ": camera " << cam.x << " " << cam.y << " "
                                << cam.z << ", her " << her.x << " " << her.z;
            ASSERT_TRUE(std::abs(cam.z) < 0.6f - 0.2f || cam.y > 2.6f + 0.2f)
                << "in or past a wall on frame " << frame << ": camera " << cam.y << " " << cam.z;
            // Right on the screen stays east, and up (or forward, looking down) stays north.
            ASSERT_TRUE(nearlyEqual(eye().right(), Vec3::right(), 1e-3f)) << "swung round on frame " << frame;
            ASSERT_GT(eye().up().z + eye().forward().z, 0.5f) << "upside down on frame " << frame;
            const float y = yaw(object("Mother"));
            turned += std::abs(std::remainder(y - lastYaw, 360.0f));
            lastYaw = y;
        }
    }
    EXPECT_GT(turned, 400) << "she turned round more than once";
    EXPECT_GT(object("Mother").position().z, -0.35f) << "she stayed in the hall";
    EXPECT_LT(object("Mother").position().z, 0.35f);
    // Standing still, it shows her with nothing in between.
    const Vec3 look = object("Mother").position() + Vec3{0, 1.2f, 0};
    const Vec3 toHer = look - eye().position();
    EXPECT_GT(toHer.length(), 1.2f - 1e-3f);
    const auto hit = engine.ensureSystem<PhysicsWorld>().raycast(eye().position(), toHer, toHer.length());
    EXPECT_TRUE(!hit || &hit->collider->object() == &object("Mother")) << "something hides her";
}

TEST_F(FollowCameraTest, aSignBoardWithoutAColliderDoesNotStayBetweenTheCameraAndHer) {
    // She stands in front of a shop; its sign board (drawn, no collider) hangs across the camera's line to her,
    // as at the market's trolley bay. A (solid) lamp post and a pane of glass on that line hide nothing and are
    // looked past.
    loadStreet(std::string(R"({"name": "Sign", "position": [2, 4.05, -2.3], "scale": [8, 1.2, 0.2],
            "components": [{"type": "MeshRenderer", "color": [0.1, 0.5, 0.2]}]},
        {"name": "Post", "position": [2, 2.9, -1.5], "scale": [0.15, 5.8, 0.15],
            "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]},
        {"name": "Glass", "position": [2, 2.4, 0.4], "scale": [3, 3, 0.05],
            "components": [{"type": "MeshRenderer", "color": [0.6, 0.8, 0.95, 0.5]}]},
        )") + kWalkCamera);
    const Vec3 look = object("Mother").position() + Vec3{0, 1.2f, 0};
    // The sign, grown by a margin, in its own (unrotated) axes.
    auto crossesSign = [&](Vec3 from) {
        const Vec3 lo = Vec3{2, 4.05f, -2.3f} - Vec3{4.1f, 0.7f, 0.2f};
        const Vec3 hi = Vec3{2, 4.05f, -2.3f} + Vec3{4.1f, 0.7f, 0.2f};
        for (int i = 0; i <= 200; ++i) {
            const Vec3 p = from + (look - from) * (static_cast<float>(i) / 200);
            if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(crossesSign(object("Mother").position() + Vec3{0, 5.5f, -8})) << "the sign is on the offset's line";
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_FALSE(crossesSign(eye().position())) << "the sign hides her on frame " << i;
    }
    // It rose over the sign rather than diving in under it.
    EXPECT_GT(eye().position().y, object("Mother").position().y + 5.4f);
    EXPECT_GT(Vec3::distance(eye().position(), look), 4.3f);

    // Without the sign the post and the glass leave it on its offset.
    engine.destroy(object("Sign"));
    frames(120);
    EXPECT_TRUE(nearlyEqual(eye().position(), object("Mother").position() + Vec3{0, 5.5f, -8}, 0.05f));
}

} // namespace
} // namespace errands::testing
