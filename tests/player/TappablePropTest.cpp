/*
 * Runs three kinds of tappable prop through the same checks: what a tap does, how near the player
 * must be, and when the prop lights up. A PropKind row supplies the type, field and state names
 * that differ, loadProp builds a scene from it, and tap plays a press and a release through Input.
 * The tests then read the outcome from the TappableProp, the Animator's current state and the log.
 * Every test has to call loadProp before it uses prop or state.
 */
#include "support/EngineFixture.h"

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "player/PlayerTypes.h"
#include "player/TappableProp.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

// The strings are used twice: loadProp writes them into the scene, and the tests compare the state
// names with what the Animator reports.
struct PropKind {
    const char* type;
    const char* animatorField;
    const char* openState;
    const char* closeState;
};
const PropKind kProps[] = {
    {"openclosesecuritybox", "openandcloseSB", "Opening", "Closing"},
    {"openclosesejail", "openandclosejail", "Openingjail", "Closingjail"},
    {"opencloseslide", "openandcloseslide", "OpeningS", "ClosingS"},
};

// A prop in front of the camera, under the pointer in the middle of the view, and the player `distance` away.
class TappablePropTest : public EngineFixture {
protected:
    TappablePropTest() { registerPlayerTypes(TypeRegistry::global()); }

    void loadProp(const PropKind& kind, float distance, bool withPlayer = true, bool openInScene = false) {
        // The key for the animator comes from the row, since each type spells that field
        // differently.
        nlohmann::json prop = {{"type", kind.type}, {kind.animatorField, "Prop"}, {"open", openInScene}};
        // Without the player only the reference is left out; the Player object itself still stands
        // in the scene.
        if (withPlayer) {
            prop["Player"] = "Player";
        }
        nlohmann::json states = nlohmann::json::array({{{"name", "Idle"}}});
        states.push_back({{"name", kind.openState}});
        states.push_back({{"name", kind.closeState}});
        // Player and prop share height and depth, so the x position of the player is exactly the
        // distance between them.
        nlohmann::json scene = {
            {"objects",
             {{{"name", "Eye"}, {"components", {{{"type", "Camera"}}}}},
              {{"name", "Prop"},
               {"position", {0, 0, 5}},
               {"components",
                {{{"type", "BoxCollider"}}, {{"type", "Animator"}, {"controller", {{"states", states}}}}, prop}}},
              {{"name", "Player"}, {"tag", "Player"}, {"position", {distance, 0, 5}}}}}};
        addScene("Town", scene.dump());
        loadNow("Town");
        ASSERT_TRUE(errors().empty()) << errors()[0];
        input().setPointerPosition({0.5f, 0.5f});
        frames(1);
    }
    Input& input() { return engine.ensureSystem<Input>(); }
    // Takes two frames, one with the button down and one with it up, so that a following tap
    // counts as a new press.
    void tap() {
        input().pressPointer();
        frames(1);
        input().releasePointer();
        frames(1);
    }
    // Asks for TappableProp, which finds the component whichever of the three kinds was loaded.
    TappableProp& prop() { return *object("Prop").getComponent<TappableProp>(); }
    std::string state() { return component<Animator>("Prop").currentState(); }
};

TEST_F(TappablePropTest, eachTapNearThePropOpensThenClosesItWithItsOwnStatesAndTheSameLogLines) {
    for (const auto& kind : kProps) {
        // 14.9 is just inside the reach of 15. The scene sets open to true to show that the prop
        // does not start from that value.
        loadProp(kind, 14.9f, true, true);
        EXPECT_FALSE(prop().open) << kind.type << " starts closed whatever the scene set";
        // Cleared after loading, so the exact comparison below sees the lines of the two taps
        // alone.
        log.clear();
        tap();
        EXPECT_TRUE(prop().open) << kind.type;
        EXPECT_EQ(state(), kind.openState) << kind.type;
        tap();
        EXPECT_FALSE(prop().open) << kind.type;
        EXPECT_EQ(state(), kind.closeState) << kind.type;
        EXPECT_EQ(log.texts(LogLevel::Log),
                  (std::vector<std::string>{"you are opening the door", "you are closing the door"}))
            << kind.type;
    }
}

TEST_F(TappablePropTest, aTapFromFifteenUnitsOrWithoutThePlayerDoesNothing) {
    struct Case {
        float distance;
        bool withPlayer;
    };
    // The limit itself is out of reach: 15.0 fails where 14.9 works. The last case is close enough
    // but has no player reference.
    for (const Case c : {Case{15.0f, true}, Case{40.0f, true}, Case{1.0f, false}}) {
        loadProp(kProps[0], c.distance, c.withPlayer);
        log.clear();
        tap();
        EXPECT_FALSE(prop().open) << c.distance << " " << c.withPlayer;
        EXPECT_EQ(state(), "Idle");
        EXPECT_TRUE(log.texts(LogLevel::Log).empty());
    }
    // A player who was destroyed counts as unset.
    loadProp(kProps[0], 1.0f);
    engine.destroy(object("Player"));
    frames(1);
    tap();
    EXPECT_FALSE(prop().open);
}

TEST_F(TappablePropTest, holdingTheButtonTogglesOnceAndTwoQuickTapsReopenAndCloseWithNoLock) {
    loadProp(kProps[1], 3.0f);
    input().pressPointer();
    // With the button held for five frames, a toggle in each would also log the line five times,
    // so the count is checked as well.
    frames(5);
    EXPECT_TRUE(prop().open) << "only the frame the button went down counts";
    EXPECT_EQ(log.count(LogLevel::Log, "you are opening the door"), 1u);
    input().releasePointer();
    frames(1);

    // Tapped again in the very next frames, while the opening state still plays.
    tap();
    EXPECT_FALSE(prop().open);
    EXPECT_EQ(state(), "Closingjail");
}

TEST_F(TappablePropTest, aPressWithThePointerOffThePropDoesNothing) {
    loadProp(kProps[2], 3.0f);
    input().setPointerPosition({0.02f, 0.02f});
    tap();
    EXPECT_FALSE(prop().open);
}

TEST_F(TappablePropTest, thePropLightsUpWhileThePointerIsOverItWithinReachAndGoesBackAfter) {
    loadProp(kProps[0], 3);
    // The prop has already spent a frame under the pointer without a mesh, so the light must also
    // reach a renderer added later.
    auto& mesh = object("Prop").addComponent<MeshRenderer>();
    mesh.color = {0.2f, 0.3f, 0.4f, 1};
    // A copy, because mesh is a reference and its colour changes while the prop is lit.
    const Color own = mesh.color;
    frames(1);
    EXPECT_TRUE(prop().isLit());
    EXPECT_GT(mesh.color.r, own.r);
    EXPECT_GT(mesh.color.g, own.g);

    input().setPointerPosition({0.02f, 0.02f}); // off the prop
    frames(1);
    EXPECT_FALSE(prop().isLit());
    EXPECT_EQ(mesh.color, own);

    loadProp(kProps[0], 15.5f); // out of reach: not offered
    frames(2);
    EXPECT_FALSE(prop().isLit());
}

} // namespace
} // namespace errands::testing
