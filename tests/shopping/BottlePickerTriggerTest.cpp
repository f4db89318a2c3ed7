/*
 * Checks a stand that offers its pick button while the mother is in its volume and, on the pick,
 * swaps two bottle objects and raises an animator flag. startStand() wires the buttons to the
 * stand's operations; the test then goes through offer, pick, release and leaving, using a child
 * to show whose moves count.
 */
#include "support/ShopScene.h"

#include "platform/animation/Animator.h"

namespace errands::testing {
namespace {

// A bottle stand at z = 3 with its own pick button; the pick swaps the standing bottle for the taken one.
class BottlePickerTriggerTest : public ShopFixture {
protected:
    void startStand() {
        auto calls = [](const std::string& op) {
            return json::array({{{"target", "Stand"}, {"component", "BottlePickerTrigger"}, {"op", op}}});
        };
        startMarket(json::array({
            {{"name", "Stand"},
             {"position", {0, 0, 3}},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}},
               {{"type", "BottlePickerTrigger"},
                {"PickObj", "Stand/Taken"},
                {"DropObject", "Stand/Bottle"},
                {"PickButton", "Pad/PickBottle"},
                {"Player", "Player"}}}},
             {"children", {{{"name", "Bottle"}}, {{"name", "Taken"}, {"active", false}}}}},
            {{"name", "Pad"},
             {"children",
              {{{"name", "PickBottle"},
                {"active", false},
                {"components", {{{"type", "Button"}, {"onClick", calls("Pick")}}}}},
               {{"name", "Release"}, {"components", {{{"type", "Button"}, {"onClick", calls("Release")}}}}}}}},
            {{"name", "Kid"},
             {"tag", "Children"},
             {"position", {0, 1, -50}},
             {"components",
              {{{"type", "SphereCollider"}, {"radius", 0.3}},
               {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}}}}},
        }));
    }
};

TEST_F(BottlePickerTriggerTest, thePickButtonIsOfferedInTheStandAndThePickSwapsTheBottles) {
    startStand();
    // The kid has a collider and a kinematic body, so the volume can notice it; the frame after
    // the move gives the trigger time to react.
    object("Kid").setPosition({0, 1, 3});
    frames(1);
    EXPECT_FALSE(shown("Pad/PickBottle")) << "only the mother is offered the bottle";

    ASSERT_TRUE(walkUntilShown("Pad/PickBottle"));
    ASSERT_TRUE(click("Pad/PickBottle"));
    EXPECT_TRUE(shown("Stand/Taken"));
    EXPECT_FALSE(shown("Stand/Bottle"));
    auto& animator = component<Animator>("Player");
    EXPECT_TRUE(animator.getBool("Pick"));
    ASSERT_TRUE(click("Pad/Release"));
    EXPECT_FALSE(animator.getBool("Pick"));

    // The kid leaves while she is still inside. The button must stay, so exits have to be told
    // apart by who leaves, just as entries are.
    object("Kid").setPosition({0, 1, -50});
    frames(1);
    EXPECT_TRUE(shown("Pad/PickBottle"));
    ASSERT_TRUE(walkUntilHidden("Pad/PickBottle"));
    // The stand's volume is 1 deep around z = 3, so its far side is at 3.5.
    EXPECT_GT(mother().position().z, 3.5f) << "hidden when she walked out of the stand";
}

} // namespace
} // namespace errands::testing
