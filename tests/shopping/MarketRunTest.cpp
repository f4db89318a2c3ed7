#include "support/ShopScene.h"

#include "platform/animation/Animator.h"
#include "shopping/ItomsTrigger.h"

namespace errands::testing {
namespace {

// One errand through the market as a player walks it: from the entrance to the trolley, with it along the shelf
// (milk at z = 6, bread at z = 10), each item picked and dropped into the trolley, and the trolley left at the
// checkout. The scene's events move the objectives on.
class MarketRunTest : public ShopFixture {};

TEST_F(MarketRunTest, fromTheEntranceWithTheTrolleyToTheShelvesAndTheGoodsIntoItsBasket) {
    auto objective = [](const std::string& name, bool on) {
        return json{{"target", "Objectives/" + name}, {"op", "SetActive"}, {"arg", on}};
    };
    json cart = trolley(2, {basketCopy("Milk"), basketCopy("Bread")});
    cart["components"][1]["OnPick"] = {objective("TakeTrolley", false), objective("FillTrolley", true)};
    json milk = shelfItem("Milk", 6);
    json bread = shelfItem("Bread", 10);
    bread["components"][2]["TaskEnd"].push_back(objective("Checkout", true));
    startMarket(json::array({cart,
                             shelf({milk, bread, goods("Milk", 6), goods("Bread", 10)}),
                             {{"name", "Objectives"},
                              {"children",
                               {{{"name", "TakeTrolley"}},
                                {{"name", "FillTrolley"}, {"active", false}},
                                {{"name", "Checkout"}, {"active", false}}}}}}));
    auto& animator = component<Animator>("Player");
    SceneObject& milkGoods = *component<ItomsTrigger>("Shelf/Milk").itom;
    SceneObject& breadGoods = *component<ItomsTrigger>("Shelf/Bread").itom;
    SceneObject& trolleyObject = object("mesh_cart_01");
    SceneObject& basket = object("mesh_cart_01/Basket");

    // At the entrance: nothing offered yet.
    for (const char* b : {"Pick", "Drop", "TrollyPick", "TrollyLeave"}) {
        EXPECT_FALSE(shown(std::string("Canvas/") + b)) << b;
    }

    // Up to the trolley and take it.
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    ASSERT_TRUE(click("Canvas/TrollyPick"));
    EXPECT_FALSE(shown("Objectives/TakeTrolley"));
    EXPECT_TRUE(shown("Objectives/FillTrolley"));
    EXPECT_EQ(animator.getLayerWeight(1), 1.0f);
    EXPECT_TRUE(shown("Canvas/TrollyLeave"));

    // Pushing it to the milk; she waits for the pick, then puts it in.
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    EXPECT_GT(mother().position().z, 4.5f);
    EXPECT_EQ(trolleyObject.parent(), &mother()) << "the trolley came along";
    ASSERT_TRUE(click("Canvas/Pick"));
    frames(60);
    EXPECT_TRUE(inHand(milkGoods));
    ASSERT_TRUE(click("Canvas/Drop"));
    frames(60);
    EXPECT_FALSE(milkGoods.activeSelf());
    EXPECT_TRUE(basket.findChild("Milk")->activeInHierarchy());
    EXPECT_FALSE(basket.findChild("Bread")->activeSelf());

    // On to the bread, walking on while the pick runs, and dropped into the trolley on the move.
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    EXPECT_GT(mother().position().z, 8.5f);
    ASSERT_TRUE(click("Canvas/Pick"));
    walk(
        0, 1, [] { return false; }, 1);
    EXPECT_TRUE(inHand(breadGoods));
    EXPECT_TRUE(shown("Canvas/Drop"));
    ASSERT_TRUE(click("Canvas/Drop"));
    walk(
        0, 1, [] { return false; }, 1);
    EXPECT_TRUE(basket.findChild("Bread")->activeInHierarchy());
    EXPECT_EQ(said(), (std::vector<std::string>{"Say(dropped Milk)", "Say(dropped Bread)"}));
    EXPECT_TRUE(shown("Objectives/Checkout"));

    // At the checkout she leaves the trolley with both goods in it.
    ASSERT_TRUE(click("Canvas/TrollyLeave"));
    EXPECT_EQ(trolleyObject.parent(), nullptr);
    EXPECT_GT(trolleyObject.position().z, 12.0f);
    EXPECT_EQ(animator.getLayerWeight(1), 0.0f);
    EXPECT_FALSE(shown("Canvas/TrollyLeave"));
    EXPECT_TRUE(basket.findChild("Milk")->activeInHierarchy());
    EXPECT_TRUE(basket.findChild("Bread")->activeInHierarchy());
    EXPECT_EQ(said().back(), "Say(trolley left)");
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace errands::testing
