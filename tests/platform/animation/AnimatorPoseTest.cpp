#include "support/EngineFixture.h"

#include "platform/animation/Animator.h"

#include <cmath>

namespace errands::testing {
namespace {

// A little rig: an arm and a leg under a body, posed by an inline controller. The base layer swings the arm
// forward over a second ("Swing") or blends a leg lift by "Speed" ("Walk", paced by "Speed" too); layer 1 bends
// only the arm.
constexpr const char* kRig = R"({"objects": [
    {"name": "Body", "components": [{"type": "Animator", "controller": {
        "parameters": {"Speed": 0.0, "Go": false},
        "layers": [
            {"name": "Base", "default": "Swing",
             "states": [
                {"name": "Swing", "loop": true, "clip": {"duration": 1, "joints": {
                    "Arm": {"rotation": [[0, [0, 0, 0]], [1, [-90, 0, 0]]]},
                    "Leg": {"offset": [[0, [0, 0, 0]], [1, [0, 0.5, 0]]]}}}},
                {"name": "Walk", "loop": true, "duration": 1, "speed": {"parameter": "Speed", "perCycle": 2},
                 "blend": {"parameter": "Speed", "motions": [
                    {"at": 0, "clip": {"duration": 1, "joints": {"Leg": {"rotation": [[0, [0, 0, 0]]]}}}},
                    {"at": 2, "clip": {"duration": 1, "joints": {"Leg": {"rotation": [[0, [-60, 0, 0]], [1, [-60, 0, 0]]]}}}}]}}],
             "transitions": [{"from": "Swing", "to": "Walk", "when": {"Go": true}}]},
            {"name": "Bend", "weight": 0, "states": [{"name": "Bent", "loop": true,
                "clip": {"duration": 1, "joints": {"Arm": {"rotation": [[0, [0, 0, 40]]]}}}}]}]}}],
     "children": [
        {"name": "Shoulder", "position": [0, 1.4, 0], "children": [
            {"name": "Arm", "position": [0.2, 0, 0], "children": [{"name": "Hand", "position": [0, -0.6, 0]}]}]},
        {"name": "Leg", "position": [0.1, 0.9, 0]},
        {"name": "Cup", "components": [{"type": "JointAttachment", "joint": "Hand", "offset": [0, -0.1, 0]}]}]}]})";

class AnimatorPoseTest : public EngineFixture {
protected:
    void SetUp() override {
        addScene("Rig", kRig);
        loadNow("Rig");
    }
    float pitch(const std::string& path) {
        float x = object(path).localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    float roll(const std::string& path) {
        float z = object(path).localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    Animator& animator() { return component<Animator>("Body"); }
};

TEST_F(AnimatorPoseTest, aStatesClipPosesItsJointsAtTheClipsTime) {
    frames(15); // a quarter of a second
    EXPECT_NEAR(pitch("Body/Shoulder/Arm"), -22.5f, 0.5f);
    EXPECT_TRUE(nearlyEqual(object("Body/Leg").localPosition(), {0.1f, 0.9f + 0.125f, 0}, 1e-3f));
    frames(15);
    EXPECT_NEAR(pitch("Body/Shoulder/Arm"), -45.0f, 0.5f);
}

TEST_F(AnimatorPoseTest, aHigherLayerOverridesOnlyTheJointsItsClipMovesByItsWeight) {
    animator().setLayerWeight(1, 0.5f);
    frames(30);
    // The bend replaces the swing on the arm, half way; the leg keeps the base layer's offset.
    const Quat expected = slerpRotation(Quat::fromEuler({-45, 0, 0}), Quat::fromEuler({0, 0, 40}), 0.5f);
    EXPECT_TRUE(nearlyEqual(object("Body/Shoulder/Arm").localRotation(), expected, 0.5f));
    EXPECT_NEAR(object("Body/Leg").localPosition().y, 0.9f + 0.25f, 1e-3f);
    animator().setLayerWeight(1, 0);
    frames(1);
    EXPECT_NEAR(roll("Body/Shoulder/Arm"), 0.0f, 0.01f);
}

TEST_F(AnimatorPoseTest, aBlendMixesTheMotionsAroundItsParameterAndASpeedParameterPacesTheState) {
    animator().setBool("Go", true);
    frames(1);
    ASSERT_EQ(animator().currentState(), "Walk");
    // Standing: the state's time stands still and the first motion plays alone.
    frames(30);
    EXPECT_NEAR(animator().normalizedTime(), 0.0f, 1e-4f);
    EXPECT_NEAR(pitch("Body/Leg"), 0.0f, 0.01f);
    // Half way up the blend: half the lift, and one cycle per two units of the parameter travelled.
    animator().setFloat("Speed", 1);
    frames(60);
    EXPECT_NEAR(pitch("Body/Leg"), -30.0f, 0.5f);
    EXPECT_NEAR(animator().normalizedTime(), 0.5f, 0.02f);
}

TEST_F(AnimatorPoseTest, anAttachmentFollowsItsJointAfterThePose) {
    frames(30);
    const SceneObject& hand = object("Body/Shoulder/Arm/Hand");
    const Vec3 expected = hand.position() + hand.rotation() * Vec3{0, -0.1f, 0};
    EXPECT_TRUE(nearlyEqual(object("Body/Cup").position(), expected, 1e-3f));
    // The arm has swung the hand forward of where it hangs at rest.
    EXPECT_GT(object("Body/Cup").position().z, 0.3f);
}

TEST_F(AnimatorPoseTest, aClipNamingAMissingJointFailsNothingAndAnUnknownClipFailsTheLoad) {
    addScene("Stray", R"({"objects": [{"name": "Lone", "components": [{"type": "Animator", "controller":
        {"states": [{"name": "S", "loop": true, "clip": {"duration": 1, "joints": {"Nowhere": {"rotation": [[0, [10, 0, 0]]]}}}}]}}]}]})");
    loadNow("Stray");
    frames(3);
    EXPECT_TRUE(errors().empty());
    addScene("Typo", R"({"objects": [{"name": "Lone", "components": [{"type": "Animator", "controller":
        {"states": [{"name": "S", "clip": "NoSuchClip"}]}}]}]})");
    loadNow("Typo");
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors().back().find("NoSuchClip"), std::string::npos) << errors().back();
}

} // namespace
} // namespace errands::testing
