/*
 * Steps a small headless scene by fixed frames and checks how dialogue lines are typed, shown and
 * closed. A test starts a line, either by calling the manager directly or by activating a step
 * object, then runs a counted number of frames and reads the label, the panel animator's "Open"
 * flag or the objective bar. The lines share one label and one panel, so much of the checking is
 * about a later line replacing an earlier one and about closes still pending. The manager is
 * reached through a global instance, so a scene has to be loaded first.
 */
#include "support/EngineFixture.h"
#include "support/Probe.h"

#include "activities/Dialogue.h"
#include "activities/DialogueManager.h"
#include "game/GameTypes.h"
#include "platform/input/Input.h"

#include <cmath>

namespace errands::testing {
namespace {

constexpr float kStep = 0.01f; // four frames per typewriter wait of 0.04 s

class DialogueTest : public EngineFixture {
protected:
    DialogueTest() {
        registerGameTypes(TypeRegistry::global());
        addScene("S", R"({"objects": [
            {"name": "Dialogues", "components": [{"type": "DialogueManager", "Dialogue": "Canvas/Label",
                                                  "DialoguePanel": "Canvas/Panel", "ObjectiveBar": "Canvas/Bar",
                                                  "ObjectiveLine": "Canvas/Bar/Text"}]},
            {"name": "Canvas", "children": [
                {"name": "Label", "components": [{"type": "TextLabel"}]},
                {"name": "Bar", "active": false, "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]},
                {"name": "Panel", "components": [{"type": "Animator",
                    "controller": {"parameters": {"Open": false}, "states": [{"name": "Idle"}]}}]}]},
            {"name": "Steps", "children": [
                {"name": "Greet", "active": false, "components": [{"type": "Dialogue", "_Dialogue": "Hi there",
                    "TaskStartingEvent": [{"target": "Marks/Started", "op": "SetActive", "arg": true}],
                    "DialogueEndEvent": [{"target": "Marks/Typed", "op": "SetActive", "arg": true}]}]},
                {"name": "Silent", "active": false, "components": [{"type": "Dialogue",
                    "TaskStartingEvent": [{"target": "Marks/Started", "op": "SetActive", "arg": true}]}]}]},
            {"name": "Marks", "children": [{"name": "Started", "active": false}, {"name": "Typed", "active": false}]}]})");
        loadNow("S");
        frames(1, kStep);
    }
    DialogueManager& dm() { return *DialogueManager::instance; }
    const std::string& label() { return component<TextLabel>("Canvas/Label").text; }
    bool open() { return component<Animator>("Canvas/Panel").getBool("Open"); }
    bool barShown() { return object("Canvas/Bar").activeInHierarchy(); }
    const std::string& barText() { return component<TextLabel>("Canvas/Bar/Text").text; }
};

// Serves the DialogueStepTest bodies; inside DialogueTest the member of the same name hides it.
// The instance is dereferenced unchecked, so a scene with a manager must be loaded by then.
DialogueManager& dm() {
    return *DialogueManager::instance;
}

TEST_F(DialogueTest, theTypewriterShowsOneCodeUnitPerWaitAndEndsOneFrameAfterTheWholeLine) {
    dm().typeLine("0123456789");
    // The first unit is written inside the call, before a frame runs. From there 35 frames hold
    // eight full waits (32 frames), which gives nine units, and frame 36 completes the ninth wait.
    EXPECT_EQ(label(), "0");
    frames(35, kStep);
    EXPECT_EQ(label(), "012345678");
    frames(1, kStep);
    EXPECT_EQ(label(), "0123456789") << "the last unit after nine waits";
    // The last unit gets a wait of its own: at frame 40 the task is still counted, and frame 41 is
    // the first without it.
    frames(4, kStep);
    EXPECT_EQ(dm().runningTaskCount("loadLetter"), 1u);
    frames(1, kStep);
    EXPECT_EQ(dm().runningTaskCount("loadLetter"), 0u);

    dm().typeLine("");
    EXPECT_EQ(label(), "");
    frames(1, kStep);
    EXPECT_EQ(dm().runningTaskCount("loadLetter"), 0u) << "an empty line ends one frame later";
}

TEST_F(DialogueTest, aCharacterOutsideTheBasicPlaneAppearsWholeWhenItsSecondUnitIsDue) {
    // Five UTF-16 units: a, two for the emoji, b and é. Half a pair is held back, so the label
    // stays "a" after the first wait. The literal is split before b because b is a hexadecimal
    // digit and would be read into the \x80 escape.
    dm().typeLine("a\xF0\x9F\x98\x80"
                  "b\xC3\xA9");
    std::vector<std::string> seen{label()};
    for (int i = 0; i < 4; ++i) {
        frames(4, kStep);
        seen.push_back(label());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "a\xF0\x9F\x98\x80",
                                              "a\xF0\x9F\x98\x80"
                                              "b",
                                              "a\xF0\x9F\x98\x80"
                                              "b\xC3\xA9"}));
}

TEST_F(DialogueTest, aNewLineCutsOffOneStillTypingSoTheLabelNeverMixesThemAndEndsWithTheNewOne) {
    bool firstTyped = false;
    dm().typeLine("abcdef", [&] { firstTyped = true; });
    frames(6, kStep);
    EXPECT_EQ(label(), "ab");
    dm().typeLine("xyz", {}, "loadLetter 2");
    EXPECT_EQ(label(), "x");
    frames(4, kStep);
    EXPECT_EQ(label(), "xy");
    frames(4, kStep);
    EXPECT_EQ(label(), "xyz");
    // The first line needed 24 frames: five waits between its units and one after the last. 14
    // have passed here and 44 will have by the next check.
    frames(30, kStep); // past where the first line would have ended
    EXPECT_EQ(label(), "xyz");
    EXPECT_FALSE(firstTyped) << "the cut-off line was never typed whole";
}

TEST_F(DialogueTest, anObjectiveClosesFourSecondsAfterEachCallWhileALongLineKeepsTyping) {
    const std::string longLine(120, 'x');
    dm().ShowObjectives(longLine);
    EXPECT_TRUE(open());
    // Counted from the first call, the second comes at frame 100, the panel is still open at 399
    // and closes at 400, so a later call does not extend an earlier deadline. The second close is
    // due at 500; reopening the panel at 400 makes it visible.
    frames(100, kStep);
    dm().ShowObjectives("second");
    frames(299, kStep);
    EXPECT_TRUE(open());
    frames(1, kStep);
    EXPECT_FALSE(open()) << "4 s after the first call";
    dm().ShowInfoPanel(true);
    frames(100, kStep);
    EXPECT_FALSE(open()) << "the second call's close comes 1 s later";

    // The last of 120 units comes after 119 waits, or 476 frames: 101 units are out after 400
    // frames, and the line is whole by 500. Closing the panel does not stop the typewriter.
    dm().ShowObjectives(longLine);
    frames(400, kStep);
    EXPECT_FALSE(open());
    EXPECT_NE(label(), longLine) << "still typing after the panel closed";
    frames(100, kStep);
    EXPECT_EQ(label(), longLine);
}

TEST_F(DialogueTest, stopDialogCancelsPendingClosesAndTheToggleFlips) {
    dm().ShowObjectives("go to the market");
    frames(10, kStep);
    dm().StopDialog();
    EXPECT_FALSE(open());
    dm().ShowNextObjectives("and buy milk");
    frames(100, kStep);
    EXPECT_TRUE(open());

    dm().ShowInfoPanel();
    EXPECT_FALSE(open());
    dm().ShowInfoPanel();
    EXPECT_TRUE(open());

    dm().StopDialog();
    dm().ShowDialoguePanel();
    // Ten seconds outlast the four an objective stays up. A close left over from the first
    // ShowObjectives would fall due in this stretch, at frame 400 counted from that call, and shut
    // the panel.
    frames(1000, kStep);
    EXPECT_TRUE(open()) << "open until closed";
    dm().StopDialog();
    EXPECT_FALSE(open());
    EXPECT_EQ(dm().runningTaskCount("ShowDialog"), 0u);
}

TEST_F(DialogueTest, aStepOpensAndTypesOnActivationAndClosesOnDeactivation) {
    object("Steps/Greet").setActive(true);
    // Activation does its work before setActive returns: the starting event, the opening of the
    // panel and the first unit are checked without running a frame.
    EXPECT_TRUE(object("Marks/Started").activeSelf());
    EXPECT_TRUE(open());
    EXPECT_EQ(label(), "H");
    frames(28, kStep);
    EXPECT_EQ(label(), "Hi there");
    // The eighth unit came after seven waits, 28 frames. The end event also waits out the one
    // after the last unit, so it fires on frame 32.
    frames(3, kStep);
    EXPECT_FALSE(object("Marks/Typed").activeSelf());
    frames(1, kStep);
    EXPECT_TRUE(object("Marks/Typed").activeSelf()) << "DialogueEndEvent when the typewriter writes the whole line";

    object("Steps/Greet").setActive(false);
    EXPECT_FALSE(open());

    // Deactivating closes the panel whoever opened it; an empty line opens an empty panel.
    object("Marks/Started").setActive(false);
    object("Steps/Silent").setActive(true);
    EXPECT_TRUE(object("Marks/Started").activeSelf());
    EXPECT_TRUE(open());
    EXPECT_EQ(label(), "");
    dm().ShowInfoPanel(true);
    object("Steps/Silent").setActive(false);
    EXPECT_FALSE(open());
}

// Steps whose end events are counted by a probe, and a manager whose panel has no animator.
class DialogueStepTest : public EngineFixture {
protected:
    DialogueStepTest() {
        registerGameTypes(TypeRegistry::global());
        Probe::registerType();
    }
    // The argument is spliced as raw JSON into the panel's component list. An empty string gives a
    // panel without components, and open() is then off limits, since it looks up an Animator.
    void load(const std::string& panel) {
        addScene("S", R"({"objects": [
            {"name": "Dialogues", "components": [{"type": "DialogueManager", "Dialogue": "Canvas/Label",
                                                  "DialoguePanel": "Canvas/Panel", "ObjectiveBar": "Canvas/Bar",
                                                  "ObjectiveLine": "Canvas/Bar/Text"}]},
            {"name": "Canvas", "children": [
                {"name": "Label", "components": [{"type": "TextLabel"}]},
                {"name": "Bar", "active": false, "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]},
                {"name": "Panel", "components": [)" +
                          panel + R"(]}]},
            {"name": "Log", "components": [{"type": "Probe"}]},
            {"name": "Steps", "children": [
                {"name": "Count", "active": false, "components": [{"type": "Dialogue", "_Dialogue": "0123456789",
                    "DialogueEndEvent": [{"target": "Log", "component": "Probe", "op": "Say", "arg": "typed"}]}]},
                {"name": "Empty", "active": false, "components": [{"type": "Dialogue",
                    "DialogueEndEvent": [{"target": "Log", "component": "Probe", "op": "Say", "arg": "empty typed"},
                                         {"target": "Steps/Empty", "op": "SetActive", "arg": false}]}]}]}]})");
        loadNow("S");
        frames(1, kStep);
    }
    void loadWithAnimator() {
        load(R"({"type": "Animator", "controller": {"parameters": {"Open": false}, "states": [{"name": "Idle"}]}})");
    }
    const std::string& label() { return component<TextLabel>("Canvas/Label").text; }
    bool open() { return component<Animator>("Canvas/Panel").getBool("Open"); }
    std::vector<std::string>& said() { return component<Probe>("Log").calls; }
};

TEST_F(DialogueStepTest, aStepActivatedAgainWhileTypingTypesItsLineOnceFromTheStartAndEndsOnce) {
    loadWithAnimator();
    // Off and on again after 0, 1 and 5 waits: each time the line starts over.
    for (int waits : {0, 1, 5}) {
        SCOPED_TRACE(waits);
        said().clear();
        object("Steps/Count").setActive(true);
        // These are 0, 4 and 20 frames into a ten-unit line, so the cut comes before the first
        // wait, early, and midway. The interrupted run must not fire its end event.
        frames(4 * waits, kStep);
        object("Steps/Count").setActive(false);
        object("Steps/Count").setActive(true);
        EXPECT_EQ(label(), "0") << "from the start";
        // Records the label only when it changes. A second typewriter still running would add or
        // skip values, so the exact list shows that one alone is writing. Sixty frames leave room
        // beyond the 40 the line takes with its final wait.
        std::vector<std::string> seen{label()};
        for (int i = 0; i < 60; ++i) {
            frames(1, kStep);
            if (seen.back() != label()) {
                seen.push_back(label());
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"0", "01", "012", "0123", "01234", "012345", "0123456", "01234567",
                                                  "012345678", "0123456789"}));
        EXPECT_EQ(said(), std::vector<std::string>{"Say(typed)"}) << "one end, when the line is whole";
        EXPECT_EQ(dm().runningTaskCount(), 0u);
        object("Steps/Count").setActive(false);
    }
    // An objective still typing is cut off by the step's line.
    dm().typeLine("abc");
    object("Steps/Count").setActive(true);
    // No frame has run since typeLine, so the activation itself cancelled the objective; it did
    // not simply finish. The step's own line, typing at this moment, is not counted under this
    // name.
    EXPECT_EQ(dm().runningTaskCount("loadLetter"), 0u);
    frames(60, kStep);
    EXPECT_EQ(label(), "0123456789");
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogueStepTest, anEmptyStepWhoseEndSwitchesItOffEndsWithThePanelClosed) {
    loadWithAnimator();
    // The end events run inside this call, in list order: the probe logs, then the step switches
    // itself off. Deactivation is thus nested in activation, and a panel opened after the events
    // would stay open with no active step to close it.
    object("Steps/Empty").setActive(true);
    EXPECT_EQ(said(), std::vector<std::string>{"Say(empty typed)"});
    EXPECT_FALSE(object("Steps/Empty").activeSelf());
    EXPECT_FALSE(open());
    frames(2, kStep);
    EXPECT_FALSE(open());
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogueStepTest, aPanelWithoutAnAnimatorIsAnErrorNotACrash) {
    load("");
    object("Steps/Count").setActive(true);
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors()[0].find("the dialogue panel \"Canvas/Panel\" has no Animator"), std::string::npos)
        << errors()[0];
    frames(60, kStep);
    EXPECT_EQ(label(), "0123456789") << "the line is typed all the same";
    EXPECT_EQ(said(), std::vector<std::string>{"Say(typed)"});
    object("Steps/Count").setActive(false);
    dm().ShowInfoPanel();
    dm().ShowObjectives("x");
    frames(300, kStep);
    // How often the error is logged is left open; each entry must be about the missing Animator,
    // so a different failure shows up here.
    for (const auto& e : errors()) {
        EXPECT_NE(e.find("has no Animator"), std::string::npos) << e;
    }
}

// Once read, or as soon as she moves, the line leaves the panel at the bottom for the objective line at the top,
// which holds it until its step ends.
TEST_F(DialogueTest, aLineGivesWayToTheObjectiveLineOnceReadOrWhenSheMoves) {
    const std::string line = "Walk to the kitchen"; // 19 units: typed whole after 0.76 s
    struct Case {
        const char* what;
        const char* axis; // held from the start; nullptr: she stands
        float seconds;    // after the step began
        bool panelOpen;
        enum { Hidden, Typing, Whole } bar;
    };
    const Case cases[] = {
        {"standing, while it is typed", nullptr, 0.5f, true, Case::Hidden},
        {"standing, typed but not yet read", nullptr, 3.5f, true, Case::Hidden},
        {"standing, read", nullptr, 3.9f, false, Case::Whole},
        {"walking while it is typed", "Vertical", 0.2f, false, Case::Typing},
        {"driving off", "Throttle", 1.0f, false, Case::Whole},
    };
    Input& input = engine.ensureSystem<Input>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before activation, because typing starts there. The axes are released for the same
        // reason: movement left over from the previous case would push this line off the panel.
        component<Dialogue>("Steps/Greet")._Dialogue = line;
        input.setAxis("Vertical", 0);
        input.setAxis("Throttle", 0);
        object("Steps/Greet").setActive(true);
        if (c.axis) {
            input.setAxis(c.axis, 1);
        }
        // Rounded because a float quotient such as 0.2f / 0.01f can land just below a whole
        // number, where a plain cast would drop a frame.
        frames(static_cast<int>(std::lround(c.seconds / kStep)), kStep);
        EXPECT_EQ(open(), c.panelOpen);
        EXPECT_EQ(barShown(), c.bar != Case::Hidden);
        if (c.bar == Case::Whole) {
            EXPECT_EQ(barText(), line);
        } else if (c.bar == Case::Typing) {
            EXPECT_TRUE(!barText().empty() && barText().size() < line.size() && line.rfind(barText(), 0) == 0)
                << "what is typed so far: " << barText();
        }
        // The objective is the full line in all the cases, even while the bar is hidden or shows
        // just a part of it.
        EXPECT_EQ(dm().objective(), line);
        // The step ends: nothing is left to follow.
        object("Steps/Greet").setActive(false);
        frames(1, kStep);
        EXPECT_FALSE(open());
        EXPECT_FALSE(barShown());
        EXPECT_EQ(dm().objective(), "");
    }
    input.setAxis("Throttle", 0);
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace errands::testing
