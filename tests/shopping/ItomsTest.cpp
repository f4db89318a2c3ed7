/*
 * Compares two ways of carrying things: an object picked up and dropped through its own buttons,
 * and a shelf item taken with the trolley. startStore() builds both into one market and keeps a
 * reference to the crate. The crate's pick and drop are delayed and take effect 120 frames after
 * the click, so the tests look at frame 119 and again at frame 120.
 */
#include "support/ShopScene.h"

#include "platform/animation/Animator.h"
#include "platform/physics/RigidBody.h"
#include "shopping/Itoms.h"
#include "shopping/ItomsTrigger.h"

namespace errands::testing {
namespace {

// A crate held kinematic on a high board, picked and dropped through its own buttons; and, for comparison, a
// shelf item taken with the trolley.
class ItomsTest : public ShopFixture {
protected:
    void startStore() {
        json crate = {{"name", "Crate"},
                      {"position", {0, 1.5, 0}},
                      {"scale", {2, 2, 2}},
                      {"components",
                       {{{"type", "BoxCollider"}, {"size", {0.1, 0.1, 0.1}}},
                        {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                        {{"type", "Itoms"},
                         {"PlayerHands", "Player/Hand"},
                         {"Pos", {0, 0, 0.1}},
                         {"Rot", {0, 0, 45}},
                         {"itom", "Board/Crate"},
                         {"Player", "Player"}}}}};
        auto pad = [](const std::string& name, const std::string& op) {
            return json{{"name", name},
                        {"components",
                         {{{"type", "Button"},
                           {"onClick", {{{"target", "Board/Crate"}, {"component", "Itoms"}, {"op", op}}}}}}}};
        };
        startMarket(
            json::array({trolley(2, {basketCopy("A")}),
                         shelf({shelfItem("A", 5, {0.5f, 0.5f, 0.5f}), goods("A", 5)}),
                         {{"name", "Board"}, {"position", {3, 0, 0}}, {"children", {crate}}},
                         {{"name", "Pad"}, {"children", {pad("PickCrate", "Pick"), pad("DropCrate", "Drop")}}}}));
        // Held by reference because the path Board/Crate stops naming it once the pick moves it
        // under the hand or the drop leaves it without a parent.
        crate_ = Ref<SceneObject>(object("Board/Crate"));
    }
    SceneObject& crate() { return *crate_; }
    Animator& animator() { return component<Animator>("Player"); }

    Ref<SceneObject> crate_;
};

TEST_F(ItomsTest, theShelfCopyTakesItsScaleInTheHandWhileAnItomsObjectKeepsItsWorldSize) {
    startStore();
    // A hand at half size makes the two rules differ: the copy gets 0.5 as its local scale,
    // whereas the crate must still have a scale of 2 in the world.
    object("Player/Hand").setLocalScale({0.5f, 0.5f, 0.5f});
    takeTrolley();
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    click("Canvas/Pick");
    frames(60);
    SceneObject& copy = *component<ItomsTrigger>("Shelf/A").itom;
    ASSERT_TRUE(inHand(copy));
    EXPECT_TRUE(nearlyEqual(copy.localScale(), {0.5f, 0.5f, 0.5f}));

    ASSERT_TRUE(click("Pad/PickCrate"));
    EXPECT_TRUE(animator().getBool("Pick"));
    frames(119);
    EXPECT_FALSE(inHand(crate()));
    frames(1);
    ASSERT_TRUE(inHand(crate()));
    EXPECT_TRUE(nearlyEqual(crate().lossyScale(), {2, 2, 2}, 1e-3f));
    EXPECT_TRUE(nearlyEqual(crate().localPosition(), {0, 0, 0.1f}));
    EXPECT_TRUE(nearlyEqual(crate().localRotation(), Quat::fromEuler({0, 0, 45}), 0.1f));
    EXPECT_TRUE(animator().getBool("Pick")) << "lowered only by a release";
}

TEST_F(ItomsTest, theDropLetsTheObjectFallFromTheHandOrFromWhereverItStands) {
    for (bool pickedFirst : {true, false}) {
        SCOPED_TRACE(pickedFirst ? "from the hand" : "never picked");
        startStore();
        if (pickedFirst) {
            click("Pad/PickCrate");
            frames(120);
            ASSERT_TRUE(inHand(crate()));
        }
        // Read after the optional pick, so it is the crate's height in the hand in one round and
        // its starting height of 1.5 in the other.
        const float heldAt = crate().position().y;
        ASSERT_TRUE(click("Pad/DropCrate"));
        EXPECT_TRUE(animator().getBool("Drop"));
        frames(119);
        // Looked up by the path it has at this moment, in the hand or on the board; it stays
        // kinematic until the delay is over.
        EXPECT_TRUE(component<RigidBody>(crate().path()).isKinematic);
        frames(1);
        EXPECT_EQ(crate().parent(), nullptr);
        auto& body = *crate().getComponent<RigidBody>();
        EXPECT_FALSE(body.isKinematic);
        EXPECT_TRUE(body.useGravity);
        frames(90);
        EXPECT_LT(crate().position().y, heldAt - 0.5f);
        // The 0.1 collider at scale 2 is 0.2 high, so its centre comes to rest about 0.1 above the
        // floor.
        EXPECT_NEAR(crate().position().y, 0.1f, 0.05f) << "on the floor";
        EXPECT_TRUE(errors().empty());
    }
}

} // namespace
} // namespace errands::testing
