/*
 * Checks that a trigger volume sets a fixture's Animator parameter for the mother and not for
 * another body, and that two calls on the trigger reach her own Animator. Each test calls
 * startFridge first, since it builds the scene, and then reads the result from Animator
 * parameters.
 */
#include "support/ShopScene.h"

#include "platform/animation/Animator.h"
#include "shopping/ObjectTrigger.h"

namespace errands::testing {
namespace {

// A fridge at z = 3 whose doors open while the mother stands in front of it.
class ObjectTriggerTest : public ShopFixture {
protected:
    void startFridge() {
        startMarket(json::array({
            {{"name", "Fridge"},
             {"position", {0, 0, 3}},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}},
               {{"type", "Animator"},
                {"controller", {{"parameters", {{"Open", false}}}, {"states", {{{"name", "Shut"}}}}}}},
               {{"type", "ObjectTrigger"}, {"Doors", "Fridge/Doors"}, {"Player", "Player"}}}},
             {"children", {{{"name", "Doors"}}}}},
            {{"name", "Kid"},
             {"tag", "Children"},
             {"position", {0, 1, -50}},
             {"components",
              {{{"type", "SphereCollider"}, {"radius", 0.3}},
               {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}}}}},
        }));
    }
    bool open() { return component<Animator>("Fridge").getBool("Open"); }
};

TEST_F(ObjectTriggerTest, theDoorsStandOpenWhileTheMotherIsInFrontOfTheFixtureOnly) {
    startFridge();
    // The volume spans z 2.5 to 3.5, so the child is well inside it and the false below depends on
    // who entered.
    object("Kid").setPosition({0, 1, 3});
    frames(1);
    EXPECT_FALSE(open());

    ASSERT_TRUE(walk(0, 1, [&] { return open(); }));
    // Inside since the first step, the child now exits while the mother is still in the volume.
    object("Kid").setPosition({0, 1, -50});
    frames(1);
    EXPECT_TRUE(open()) << "a child leaving changes nothing";
    ASSERT_TRUE(walk(0, 1, [&] { return !open(); }));
    // The far face is at 3 + 0.5 = 3.5.
    EXPECT_GT(mother().position().z, 3.5f);
}

TEST_F(ObjectTriggerTest, releaseAndDropLowerTheMothersPickAndDropParameters) {
    startFridge();
    auto& animator = component<Animator>("Player");
    // Both start raised, so each call is seen to lower its own parameter alone.
    animator.setBool("Pick", true);
    animator.setBool("Drop", true);
    auto& fixture = component<ObjectTrigger>("Fridge");
    fixture.Release();
    EXPECT_FALSE(animator.getBool("Pick"));
    EXPECT_TRUE(animator.getBool("Drop"));
    fixture.Drop();
    EXPECT_FALSE(animator.getBool("Drop"));
}

} // namespace
} // namespace errands::testing
