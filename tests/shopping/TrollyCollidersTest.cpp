#include "support/ShopScene.h"

#include "platform/animation/Animator.h"
#include "player/ThirdPersonCharacter.h"
#include "shopping/ItomsTrigger.h"

namespace errands::testing {
namespace {

// The trolley parked at z = 2, turned 35°; a shelf item at z = 6.
class TrollyCollidersTest : public ShopFixture {
protected:
    void startAisle() {
        startMarket(json::array({trolley(2, {basketCopy("A")}), shelf({shelfItem("A", 6), goods("A", 6)})}));
    }
    // Found wherever it is: under the mother while pushed.
    SceneObject& cart() { return *engine.find("mesh_cart_01"); }
    Animator& animator() { return component<Animator>("Player"); }
    std::string buttons() {
        std::string s;
        for (const char* b : {"TrollyPick", "TrollyLeave", "Drop"}) {
            s += shown(std::string("Canvas/") + b) ? std::string(b) + " " : "";
        }
        return s;
    }
};

TEST_F(TrollyCollidersTest, takingSnapsTheTrolleyUnderHerAndLeavingKeepsItWhereItStands) {
    startAisle();
    auto& mom = component<ThirdPersonCharacter>("Player");
    mom.UpperHandOn();
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    EXPECT_EQ(buttons(), "TrollyPick ") << "empty hands: no drop";
    EXPECT_EQ(animator().getLayerWeight(1), 0.0f);

    ASSERT_TRUE(click("Canvas/TrollyPick"));
    EXPECT_EQ(cart().parent(), &mother());
    EXPECT_TRUE(nearlyEqual(cart().localPosition(), {0, 0, 1}));
    EXPECT_TRUE(nearlyEqual(cart().localRotation(), Quat::identity(), 0.1f)) << "whatever it stood at before";
    EXPECT_EQ(animator().getLayerWeight(1), 1.0f);
    EXPECT_EQ(animator().getLayerWeight(2), 1.0f) << "the hands' layer is another matter";
    EXPECT_EQ(said(), std::vector<std::string>{"Say(trolley taken)"});
    frames(1);
    // Its volume now moves with her; the leave button is the one offered.
    EXPECT_EQ(buttons(), "TrollyLeave ");

    mom.UpperHandOff();
    EXPECT_EQ(animator().getLayerWeight(1), 1.0f);
    walk(
        1, 1, [] { return false; }, 1); // pushes it ahead and turns her toward +x
    const Vec3 at = cart().position();
    const Quat facing = cart().rotation();
    EXPECT_GT(Quat::angle(facing, Quat::identity()), 20.0f);

    ASSERT_TRUE(click("Canvas/TrollyLeave"));
    EXPECT_EQ(cart().parent(), nullptr);
    EXPECT_TRUE(nearlyEqual(cart().position(), at));
    EXPECT_TRUE(nearlyEqual(cart().rotation(), facing, 0.1f));
    EXPECT_EQ(animator().getLayerWeight(1), 0.0f);
    EXPECT_EQ(said().back(), "Say(trolley left)");
    frames(30);
    EXPECT_EQ(buttons(), "") << "she stands behind it, outside its volume";

    // Walking up to it again offers it again.
    const Vec3 ahead = at - mother().position();
    ASSERT_TRUE(walk(ahead.x, ahead.z, [&] { return shown("Canvas/TrollyPick"); }));
    EXPECT_TRUE(errors().empty());
}

// A solid shelf across the aisle at z = 6 (its face at 5.75); the trolley pushed 1 m ahead of her, 1 m long.
TEST_F(TrollyCollidersTest, thePushedTrolleyStopsAtAShelfSlidesAlongItAndBacksAway) {
    startMarket(json::array({trolley(2, json::array(), {0.8f, 1.2f, 0.8f}, 1, 0),
                             {{"name", "Solid Shelf"},
                              {"position", {0, 1, 6}},
                              {"components", {{{"type", "BoxCollider"}, {"size", {6, 2, 0.5}}}}}}}));
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    press("Canvas/TrollyPick");
    float front = 0;
    walk(
        0, 1,
        [&] {
            front = std::max(front, cart().transformPoint({0, 0.5f, 0.5f}).z);
            return false;
        },
        4);
    EXPECT_LT(front, 5.75f + 0.05f) << "the trolley went into the shelf";
    EXPECT_GT(front, 5.0f) << "it stopped short of the shelf";

    // Pushed slantwise into it, it slides along the shelf instead of sticking.
    const float x = mother().position().x;
    walk(
        1, 1,
        [&] {
            for (const float side : {-0.4f, 0.4f}) {
                front = std::max(front, cart().transformPoint({side, 0.5f, 0.5f}).z);
            }
            return false;
        },
        1);
    EXPECT_GT(mother().position().x, x + 0.5f);
    EXPECT_LT(front, 5.75f + 0.05f) << "the trolley went into the shelf";

    // Turning away and backing off are not held back.
    const float stoppedAt = mother().position().z;
    walk(
        0, -1, [] { return false; }, 1);
    EXPECT_LT(mother().position().z, stoppedAt - 0.5f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TrollyCollidersTest, atTheTrolleyWithGoodsInHandTheDropIsShownAndDropsTheItemPickedLast) {
    startAisle();
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    click("Canvas/TrollyPick");
    ASSERT_TRUE(walkUntilShown("Canvas/Pick"));
    click("Canvas/Pick");
    frames(60);
    ASSERT_TRUE(shown("Canvas/Drop"));
    click("Canvas/TrollyLeave");
    // Back off, turned away from the trolley, and step up to it again.
    walk(
        0, -1, [] { return false; }, 0.6f);
    frames(1);
    ASSERT_TRUE(shown("Canvas/Drop")) << "the pick showed it; nothing hid it since";

    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    EXPECT_EQ(buttons(), "TrollyPick Drop ");
    ASSERT_TRUE(walkUntilHidden("Canvas/TrollyPick", -1));
    EXPECT_EQ(buttons(), "") << "leaving its volume hides the take and the drop";
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    EXPECT_EQ(buttons(), "TrollyPick Drop ");

    // Taking it again with the goods still in hand keeps the drop on offer.
    ASSERT_TRUE(click("Canvas/TrollyPick"));
    frames(2);
    EXPECT_EQ(buttons(), "TrollyLeave Drop ");

    said().clear();
    ASSERT_TRUE(click("Canvas/Drop"));
    frames(60);
    EXPECT_EQ(said(), std::vector<std::string>{"Say(dropped A)"});
    EXPECT_TRUE(shown(component<ItomsTrigger>("Shelf/A").realitom->path()));
    // Empty-handed now: left, then walked up to again, it offers the take only.
    ASSERT_TRUE(click("Canvas/TrollyLeave"));
    walk(
        0, -1, [] { return false; }, 0.6f);
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    EXPECT_EQ(buttons(), "TrollyPick ");
}

// After a let-go the take waits until she has stepped out of the volume and back in, whether she let go inside
// it (the market's own trolley: 1.4 x 2 x 2.4, pushed 1.1 m ahead) or outside it.
struct LetGoCase {
    const char* name;
    Vec3 size;
    float ahead;
    bool insideWhenLettingGo;
};

void PrintTo(const LetGoCase& c, std::ostream* os) {
    *os << c.name;
}

class TrollyLetGoTest : public TrollyCollidersTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(TrollyLetGoTest, theTakeWaitsUntilSheStepsOutAndBackIn) {
    const LetGoCase& c = GetParam();
    startMarket(json::array({trolley(3, json::array(), c.size, c.ahead, 0)}));
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
    ASSERT_TRUE(click("Canvas/TrollyPick"));
    walk(
        0, 1, [] { return false; }, 0.5f);
    ASSERT_EQ(buttons(), "TrollyLeave ");
    ASSERT_TRUE(click("Canvas/TrollyLeave"));
    frames(30);
    EXPECT_EQ(buttons(), "") << "let go of, not walked up to";

    if (c.insideWhenLettingGo) {
        // Steps within the volume bring nothing back.
        walk(
            0, 1, [] { return false; }, 0.2f);
        walk(
            0, -1, [] { return false; }, 0.2f);
        EXPECT_EQ(buttons(), "");
        // Out backwards: leaving hides what there is and shows nothing.
        ASSERT_TRUE(walk(
            0, -1, [&] { return Vec3::distance(cart().position(), mother().position()) > 3; }, 5));
        frames(5);
        EXPECT_EQ(buttons(), "");
    }
    ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick")) << "walked up to again, it is offered again";
    EXPECT_EQ(buttons(), "TrollyPick ");
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Geometries, TrollyLetGoTest,
                         ::testing::Values(LetGoCase{"MarketTrolley", {1.4f, 2, 2.4f}, 1.1f, true},
                                           LetGoCase{"SmallTrolleyFarAhead", {0.8f, 1.2f, 0.8f}, 1.8f, false}),
                         [](const ::testing::TestParamInfo<LetGoCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace errands::testing
