/*
 * Checks which shelf item holds the shared pick button as the mother walks through overlapping
 * volumes, and how a pick and a drop run to their end. An item entered with the trolley shows the
 * button and puts its listener on it, so tests that need an offer call takeTrolley() after
 * startShop(). The pick and the drop each take effect 60 frames after the click.
 */
#include "support/ShopScene.h"

#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "shopping/ItomsTrigger.h"

namespace errands::testing {
namespace {

// The trolley parked at z = 2; two shelf items whose volumes overlap between z = 5.3 and 5.5: she enters A's
// volume at z = 4.2, B's at 5.0 while still in A's, and leaves A's at 5.8.
class ItomsTriggerTest : public ShopFixture {
protected:
    void startShop() {
        startMarket(json::array({trolley(2, {basketCopy("A"), basketCopy("B")}),
                                 shelf({shelfItem("A", 5), shelfItem("B", 5.8f), goods("A", 5), goods("B", 5.8f)})}));
    }
    ItomsTrigger& item(const std::string& name) { return component<ItomsTrigger>("Shelf/" + name); }
    SceneObject& goodsOf(const std::string& name) { return *item(name).itom; }
    Button& pickButton() { return component<Button>("Canvas/Pick"); }
};

TEST_F(ItomsTriggerTest, anItemEnteredWithoutTheTrolleyIsNeverOffered) {
    startShop();
    // Collected over the whole walk, since a button shown for a moment would be gone at the end.
    // B's volume lies 0.8 further on than A's and she leaves it at 6.6, so z = 7 is past both.
    bool offered = false;
    walk(0, 1, [&] {
        offered = offered || shown("Canvas/Pick");
        return mother().position().z > 7;
    });
    EXPECT_FALSE(offered);
    EXPECT_EQ(goodsOf("A").parent(), &object("Shelf"));
}

TEST_F(ItomsTriggerTest, enteringAnItemWithoutTheTrolleyHidesThePickButtonAnotherItemShowed) {
    startShop();
    takeTrolley();
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    EXPECT_EQ(pickButton().onClick.listenerCount(), 1u);
    ASSERT_TRUE(click("Canvas/TrollyLeave"));
    EXPECT_TRUE(shown("Canvas/Pick")) << "leaving the trolley does not touch the pick button";

    ASSERT_TRUE(walkUntilHidden("Canvas/Pick"));
    // She enters B at 5.0 and leaves A at 5.8, so a z between 4.9 and 5.5 singles out the entry
    // into B as the cause.
    EXPECT_LT(mother().position().z, 5.5f) << "hidden by entering B, not by leaving A";
    EXPECT_GT(mother().position().z, 4.9f);
    // Longer than the 60 frames a pick takes, so one still under way would have moved its goods.
    frames(90);
    EXPECT_EQ(goodsOf("A").parent(), &object("Shelf"));
    EXPECT_EQ(goodsOf("B").parent(), &object("Shelf"));
}

TEST_F(ItomsTriggerTest, aSecondItemEnteredTakesThePickButtonSoOnlyItIsPicked) {
    startShop();
    takeTrolley();
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    ASSERT_TRUE(walkToZ(5.1f)); // inside both volumes
    ASSERT_TRUE(shown("Canvas/Pick"));
    // B's listener has replaced A's. With both attached, one click would pick two items.
    EXPECT_EQ(pickButton().onClick.listenerCount(), 1u);

    ASSERT_TRUE(click("Canvas/Pick"));
    EXPECT_FALSE(shown("Canvas/Pick"));
    frames(60);
    EXPECT_TRUE(inHand(goodsOf("B")));
    EXPECT_EQ(goodsOf("A").parent(), &object("Shelf"));
    EXPECT_TRUE(shown("Canvas/Drop"));
    EXPECT_FALSE(object("Shelf/B").getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(object("Shelf/A").getComponent<BoxCollider>()->enabled());
}

TEST_F(ItomsTriggerTest, leavingAfterThePickStartedStillCarriesTheCopyAndOffersTheDrop) {
    startShop();
    takeTrolley();
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    ASSERT_TRUE(click("Canvas/Pick"));
    EXPECT_FALSE(click("Canvas/Pick")) << "the first click hid the button";
    EXPECT_EQ(item("A").runningTaskCount("WaitPick"), 1u);

    // She backs out of the volume while the pick runs: 18 + 41 frames make 59, and the next one is
    // the 60th, when the copy reaches her hand.
    input().setAxis("Vertical", -1);
    frames(18);
    input().setAxis("Vertical", 0);
    EXPECT_LT(mother().position().z, 4.0f);
    EXPECT_EQ(pickButton().onClick.listenerCount(), 0u) << "she left the volume";
    frames(41);
    EXPECT_FALSE(inHand(goodsOf("A")));

    frames(1);
    SceneObject& copy = goodsOf("A");
    EXPECT_TRUE(inHand(copy));
    EXPECT_TRUE(nearlyEqual(copy.localPosition(), {0, 0.1f, 0.05f}));
    EXPECT_TRUE(nearlyEqual(copy.localRotation(), Quat::fromEuler({0, 90, 0}), 0.1f));
    EXPECT_TRUE(shown("Canvas/Drop"));
    EXPECT_EQ(component<Button>("Canvas/Drop").onClick.listenerCount(), 1u);
    // The marker stays, silent and no longer reacting.
    EXPECT_TRUE(shown("Shelf/A"));
    EXPECT_FALSE(component<BoxCollider>("Shelf/A").enabled());
    EXPECT_TRUE(component<ParticleEffect>("Shelf/A").isPlaying());
    EXPECT_FALSE(component<ParticleEffect>("Shelf/A").emissionEnabled());
}

TEST_F(ItomsTriggerTest, thePickedItemsVolumeSwitchingOffDoesNotTakeThePickButtonFromTheNextItem) {
    startShop();
    takeTrolley();
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    ASSERT_TRUE(click("Canvas/Pick"));
    // Her walk into B falls within the 60 frames of A's pick. When that pick ends, A's collider is
    // switched off, and this must not be handled like her leaving A and take the button from B.
    ASSERT_TRUE(walkUntilShown("Canvas/Pick")); // B offers itself while A's pick runs
    EXPECT_FALSE(inHand(goodsOf("A")));
    frames(60);
    ASSERT_TRUE(inHand(goodsOf("A")));
    EXPECT_FALSE(component<BoxCollider>("Shelf/A").enabled());
    EXPECT_TRUE(shown("Canvas/Pick")) << "she is still in B's volume";
    ASSERT_TRUE(click("Canvas/Pick"));
    frames(60);
    EXPECT_TRUE(inHand(goodsOf("B")));
}

TEST_F(ItomsTriggerTest, theDropPutsTheItemInItsPlaceAndEndsTheTaskEachTime) {
    startShop();
    takeTrolley();
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    click("Canvas/Pick");
    frames(60);
    SceneObject& copy = goodsOf("A");
    SceneObject& placed = *item("A").realitom;
    // Cleared so that the messages counted below come from the drops.
    said().clear();
    ASSERT_TRUE(click("Canvas/Drop"));
    EXPECT_FALSE(shown("Canvas/Drop"));
    // The copy stays in the hand and its counterpart in the basket stays inactive until the 60th
    // frame, when the two are exchanged.
    frames(59);
    EXPECT_TRUE(inHand(copy));
    EXPECT_FALSE(placed.activeSelf());
    EXPECT_TRUE(said().empty());

    frames(1);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(placed.activeInHierarchy()) << "in the basket of the trolley she pushes";
    EXPECT_EQ(said(), std::vector<std::string>{"Say(dropped A)"});

    // No flag of its own: the scene may run the drop again, and the task ends again.
    item("A").Drop();
    frames(60);
    EXPECT_EQ(said().size(), 2u);
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace errands::testing
