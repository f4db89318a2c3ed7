/*
 * Loads the Mother prefab onto a floor and checks her parts, her run and hands switches, and her
 * walking speed. The switches are reached as a player would reach them: press clicks a Hud button,
 * whose onClick entry names the operation on ThirdPersonCharacter. Results are read from the
 * Animator's parameters and layer weights, or from how far she moves in a second. Each test starts
 * with loadTown, which also gives her some frames to settle.
 */
#include "support/EngineFixture.h"

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/UiElements.h"
#include "player/PlayerTypes.h"
#include "player/ThirdPersonCharacter.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// The mother from her prefab on a floor, with buttons wired to her three switches as a scene would.
class ThirdPersonCharacterTest : public EngineFixture {
protected:
    ThirdPersonCharacterTest() { registerPlayerTypes(TypeRegistry::global()); }

    void loadTown() {
        auto button = [](const std::string& name, const std::string& op, json arg = nullptr) {
            json call = {{"target", "Mother"}, {"component", "ThirdPersonCharacter"}, {"op", op}};
            // Tests for null and not for a true value, so that the false of RunOff is still
            // written as an argument. The two hand switches take none and leave the key out.
            if (!arg.is_null()) {
                call["arg"] = std::move(arg);
            }
            return json{{"name", name}, {"components", {{{"type", "Button"}, {"onClick", {call}}}}}};
        };
        // The floor box is 1 high and centred at -0.5, which puts its top at height 0.
        json scene = {{"objects",
                       {{{"name", "Floor"},
                         {"position", {0, -0.5, 0}},
                         {"components", {{{"type", "BoxCollider"}, {"size", {100, 1, 100}}}}}},
                        {{"prefab", "Mother"}, {"name", "Mother"}},
                        {{"name", "Hud"},
                         {"children",
                          {button("RunOn", "Run", true), button("RunOff", "Run", false),
                           button("HandsUp", "UpperHandOn"), button("HandsDown", "UpperHandOff")}}}}}};
        addScene("Town", scene.dump());
        loadNow("Town");
        ASSERT_TRUE(errors().empty()) << errors().front();
        // She gets ten frames on the floor first, since the tests expect her grounded and measure
        // her walk from rest.
        frames(10);
    }
    // A failed assertion leaves only this helper; the calling test records the failure and carries
    // on.
    void press(const std::string& button) { ASSERT_TRUE(input().clickButton("Hud/" + button)); }
    Input& input() { return engine.ensureSystem<Input>(); }
    Animator& animator() { return component<Animator>("Mother"); }
};

TEST_F(ThirdPersonCharacterTest, theMotherPrefabCarriesWhatTheErrandsRelyOn) {
    loadTown();
    SceneObject& mother = object("Mother");
    EXPECT_TRUE(mother.compareTag("Player"));
    EXPECT_NE(mother.getComponent<ThirdPersonCharacter>(), nullptr);
    EXPECT_NE(mother.getComponent<CharacterController>(), nullptr) << "the engine walks her";
    for (const char* bool_ : {"Pick", "Drop", "Run", "Crouch", "OnGround"}) {
        EXPECT_TRUE(animator().hasParameter(bool_)) << bool_;
    }
    // Asserted and not just expected, because the lines below read layers 1 and 2 and need them to
    // exist.
    ASSERT_GE(animator().layerCount(), 3);
    EXPECT_EQ(animator().getLayerWeight(1), 0.0f);
    EXPECT_EQ(animator().getLayerWeight(2), 0.0f);
    ASSERT_NE(mother.findChild("Hand"), nullptr);
    // Her hand starts empty.
    EXPECT_EQ(mother.findChild("Hand")->childCount(), 0);
    EXPECT_TRUE(component<ThirdPersonCharacter>("Mother").isGrounded());
}

TEST_F(ThirdPersonCharacterTest, theSwitchesLeaveTheLastValueSetAndCallingTwiceIsOneCall) {
    struct Case {
        std::vector<const char*> presses;
        bool run;
        float hands;
    };
    // Each row gives the presses in order and the final state. In the last row the hands go up and
    // down around RunOn, which shows that the two switches do not disturb each other.
    const Case cases[] = {
        {{"RunOn"}, true, 0},
        {{"RunOn", "RunOff"}, false, 0},
        {{"RunOn", "RunOn"}, true, 0},
        {{"HandsUp"}, false, 1},
        {{"HandsUp", "HandsDown"}, false, 0},
        {{"HandsUp", "HandsUp"}, false, 1},
        {{"HandsDown", "HandsDown"}, false, 0},
        {{"HandsUp", "RunOn", "HandsDown"}, true, 0},
    };
    for (const auto& c : cases) {
        // Loading again for each row puts Run back to false and the hands to 0, so no row inherits
        // from the one before.
        loadTown();
        std::string trace;
        for (const char* p : c.presses) {
            press(p);
            frames(1);
            trace += std::string(p) + " ";
        }
        // Names the presses in a failure message, for example "HandsUp RunOn HandsDown".
        SCOPED_TRACE(trace);
        EXPECT_EQ(animator().getBool("Run"), c.run);
        EXPECT_EQ(animator().getLayerWeight(2), c.hands);
        EXPECT_EQ(animator().getLayerWeight(1), 0.0f) << "the trolley's layer is not theirs";
    }
}

TEST_F(ThirdPersonCharacterTest, sheWalksByTheStickAndRunsFasterWhileRunIsOn) {
    loadTown();
    // Pushes the stick for 60 frames, which is one second, and returns the straight-line distance
    // covered. The stick is then released for a frame so that the next measurement begins without
    // input.
    auto distanceInOneSecond = [&] {
        const Vec3 from = object("Mother").position();
        input().setAxis("Vertical", 1);
        frames(60);
        input().setAxis("Vertical", 0);
        frames(1);
        return Vec3::distance(object("Mother").position(), from);
    };
    const float walked = distanceInOneSecond();
    EXPECT_NEAR(walked, 2.5f, 0.2f);
    // Read one frame after the stick went back to 0, so the value has to fade out and not drop at
    // once.
    EXPECT_GT(animator().getFloat("Forward"), 0.0f) << "the engine drives her locomotion";
    press("RunOn");
    EXPECT_NEAR(distanceInOneSecond(), 4.5f, 0.3f);
    press("RunOff");
    // Compared with her own first walk, a tighter check than the nominal 2.5.
    EXPECT_NEAR(distanceInOneSecond(), walked, 0.1f);
}

} // namespace
} // namespace errands::testing
