#include "support/EngineFixture.h"

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"

#include <cmath>

namespace errands::testing {
namespace {

constexpr const char* kLocomotion = R"({"parameters": {"Forward": 0.0, "Turn": 0.0, "Jump": 0.0, "JumpLeg": 0.0,
                                                       "Crouch": false, "OnGround": false},
                                        "states": [{"name": "Grounded"}]})";

// Counts who walks in and out, by tag, as the game's zones do.
class Doorstep : public Component {
public:
    std::string seen;

protected:
    void onTriggerEnter(Collider& other) override { seen += "enter:" + other.object().tag() + " "; }
    void onTriggerLeave(Collider& other) override { seen += "leave:" + other.object().tag() + " "; }
};

class CharacterTest : public EngineFixture {
protected:
    CharacterTest() { TypeRegistry::global().add<Doorstep>("Doorstep"); }

    // Flat ground with its top at y = 0; the mother stands at the origin. `camera` is a camera object or "".
    void loadTown(const std::string& camera = "") {
        addScene("Town", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
            {"name": "Mother", "tag": "Player",
             "components": [{"type": "CharacterController", "walkSpeed": 2},
                            {"type": "Animator", "controller": )" +
                             std::string(kLocomotion) + R"(}]})" + (camera.empty() ? "" : ",\n" + camera) + "]}");
        loadNow("Town");
        frames(10); // settle on the ground
    }

    SceneObject& mother() { return object("Mother"); }
    CharacterController& character() { return component<CharacterController>("Mother"); }
    Input& input() { return engine.ensureSystem<Input>(); }
    float yaw() {
        const Vec3 f = mother().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
};

TEST_F(CharacterTest, walksAtItsSpeedInTheDirectionOfTheAxesRelativeToTheCameraAndFacesIt) {
    struct Case {
        const char* name;
        const char* camera;
        float horizontal, vertical;
        Vec3 direction;
        float yaw;
    };
    const Case cases[] = {
        {"forward, no camera", "", 0, 1, {0, 0, 1}, 0},
        {"right, no camera", "", 1, 0, {1, 0, 0}, 90},
        {"back-left, no camera", "", -1, -1, Vec3{-1, 0, -1}.normalized(), -135},
        // A camera looking along +x, from above: "forward" is +x and "right" is -z.
        {"forward, camera turned",
         R"({"name": "Eye", "position": [-5, 3, 0], "rotation": [30, 90, 0],
                                       "components": [{"type": "Camera"}]})",
         0,
         1,
         {1, 0, 0},
         90},
        {"right, camera turned",
         R"({"name": "Eye", "position": [-5, 3, 0], "rotation": [30, 90, 0],
                                     "components": [{"type": "Camera"}]})",
         1,
         0,
         {0, 0, -1},
         180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadTown(c.camera);
        ASSERT_TRUE(character().isGrounded());
        const Vec3 start = mother().position();
        EXPECT_NEAR(start.y, 0, 0.05f);

        input().setAxis("Horizontal", c.horizontal);
        input().setAxis("Vertical", c.vertical);
        frames(60); // one second at 2 m/s
        input().setAxis("Horizontal", 0);
        input().setAxis("Vertical", 0);
        frames(1);

        const Vec3 moved = mother().position() - start;
        EXPECT_NEAR(Vec3::dot(moved, c.direction), 2.0f, 0.02f);
        EXPECT_NEAR((moved - c.direction * Vec3::dot(moved, c.direction)).length(), 0, 0.02f);
        const float yawError = std::fmod(std::fabs(yaw() - c.yaw), 360.0f);
        EXPECT_LT(std::min(yawError, 360 - yawError), 0.5f);
        EXPECT_TRUE(character().isGrounded());
    }
}

TEST_F(CharacterTest, jumpsOffTheGroundAndLandsGroundedAgain) {
    loadTown();
    auto& animator = component<Animator>("Mother");
    EXPECT_TRUE(animator.getBool("OnGround"));

    input().tapButton("Jump");
    frames(1);
    EXPECT_FALSE(character().isGrounded());
    EXPECT_FALSE(animator.getBool("OnGround"));
    EXPECT_GT(animator.getFloat("Jump"), 4.0f); // rising

    float peak = 0;
    int airborne = 1;
    while (!character().isGrounded() && airborne < 300) {
        frames(1);
        peak = std::max(peak, mother().position().y);
        ++airborne;
    }
    // 6 m/s against twice the world's gravity: 6² / (2 · 19.62) = 0.92 m and 0.61 s in the air, a little less
    // as Bullet steps the fall (gravity already acts in the take-off step).
    EXPECT_NEAR(peak, 0.85f, 0.07f);
    EXPECT_NEAR(airborne, 37, 4);
    EXPECT_NEAR(mother().position().y, 0, 0.05f);
    frames(1);
    EXPECT_TRUE(animator.getBool("OnGround"));

    // Holding the button does not jump again; only a new press does.
    input().pressButton("Jump");
    frames(1);
    EXPECT_FALSE(character().isGrounded());
    frames(60);
    EXPECT_TRUE(character().isGrounded());
}

TEST_F(CharacterTest, drivesTheAnimatorsLocomotionWhileWalking) {
    loadTown();
    auto& animator = component<Animator>("Mother");
    EXPECT_NEAR(animator.getFloat("Forward"), 0, 1e-3f);
    input().setAxis("Vertical", 1);
    frames(30);
    EXPECT_NEAR(animator.getFloat("Forward"), 1, 0.01f);
    EXPECT_NEAR(animator.getFloat("Turn"), 0, 0.01f);
    EXPECT_NEAR(std::fabs(animator.getFloat("JumpLeg")), 1, 0.01f);
    EXPECT_FALSE(animator.getBool("Crouch"));

    // Asked to go right while facing forward: she turns, and Turn says so while she does.
    input().setAxis("Vertical", 0);
    input().setAxis("Horizontal", 1);
    frames(3);
    EXPECT_GT(animator.getFloat("Turn"), 0.2f);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

TEST_F(CharacterTest, codeMayPlaceHerAndSheStaysOnlyDrivenWhileLive) {
    loadTown();
    mother().setPosition({10, 0, -4});
    frames(5);
    EXPECT_TRUE(nearlyEqual(mother().position(), {10, 0, -4}, 0.05f));

    // Out of the world while inactive (in a cutscene or in the car); placed meanwhile; back where she was put.
    mother().setActive(false);
    mother().setPosition({-3, 0, 7});
    input().setAxis("Vertical", 1);
    frames(10);
    EXPECT_EQ(mother().position(), (Vec3{-3, 0, 7}));
    input().setAxis("Vertical", 0);
    mother().setActive(true);
    frames(5);
    EXPECT_TRUE(nearlyEqual(mother().position(), {-3, 0, 7}, 0.05f));
    EXPECT_TRUE(character().isGrounded());

    // A disabled controller ignores the stick.
    character().setEnabled(false);
    input().setAxis("Vertical", 1);
    frames(10);
    EXPECT_TRUE(nearlyEqual(mother().position(), {-3, 0, 7}, 0.05f));
}

TEST_F(CharacterTest, zonesSeeHerWalkInAndLeaveWhenSheIsTakenOutOfTheWorld) {
    loadTown(R"({"name": "Shop door", "position": [0, 1, 2],
                 "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 1]},
                                {"type": "Doorstep"}]})");
    auto& door = component<Doorstep>("Shop door");
    input().setAxis("Vertical", 1);
    frames(60);
    EXPECT_EQ(door.seen, "enter:Player ");
    input().setAxis("Vertical", 0);
    mother().setActive(false); // gets into the car
    EXPECT_EQ(door.seen, "enter:Player leave:Player ");
}

} // namespace
} // namespace errands::testing
