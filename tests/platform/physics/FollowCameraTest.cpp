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

} // namespace
} // namespace errands::testing
