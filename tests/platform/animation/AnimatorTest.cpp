/*
 * Runs an Animator inside a real engine, one frame at a time, and checks its parameters,
 * transitions, layers, clip events and load errors. A test builds a scene from JSON text, sets
 * parameters or plays states on the loaded component, steps time with frames(), then reads back
 * state names, normalized time and logged warnings. The scene has to be loaded before animator()
 * or trace() is used, because both look the component up in it. A parameter change shows in the
 * state after the next frame, whereas play() shows at once. Clip events reach a probe component on
 * the same object, whose text trace keeps their order and number.
 */
#include "support/EngineFixture.h"

#include "platform/animation/Animator.h"
#include "platform/ui/UiElements.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace errands::testing {
namespace {

// Stands in for the game's clothes-change component: records the clip events it receives.
class AnimWardrobe : public Component {
public:
    // Each call appends one word and a space, so a single string comparison checks order, count
    // and arguments together.
    std::string trace;

    void changeClothes() { trace += "ChangeClothes "; }
    // Ends the change the way the game does, from inside the animator's own event.
    void disabled() {
        // The word is recorded before the bool is cleared. Clearing it matters: in kClothes the
        // way from "Change" back to "Idle" needs both the clip's end and "ChangeClothes" false, so
        // without this call the object would stay in "Change". The object must also carry an
        // Animator, as the pointer is used directly.
        trace += "Disabled ";
        object().getComponent<Animator>()->setBool("ChangeClothes", false);
    }
    // The number comes from the event's "arg", so an event with "arg": 7 adds "Step(7) ". An
    // argument that is not a number does not fit this operation.
    void step(std::int32_t n) { trace += "Step(" + std::to_string(n) + ") "; }

    // These are the names that the "op" entries of the clip events use; renaming one here breaks
    // the JSON below.
    static void describe(TypeBuilder<AnimWardrobe>& t) {
        t.op("ChangeClothes", &AnimWardrobe::changeClothes)
            .op("Disabled", &AnimWardrobe::disabled)
            .op("Step", &AnimWardrobe::step);
    }
};

// "Closed" and "Open" have no duration and act as resting states. "Opening" leaves by "atEnd"
// alone, so it runs through whatever "Open" holds by then. No transition tests "Speed"; it is
// there as a float parameter beside the bool.
const char* kDoor = R"({"parameters": {"Open": false, "Speed": 1.5},
    "default": "Closed",
    "states": [{"name": "Closed"}, {"name": "Opening", "duration": 1.0}, {"name": "Open"}],
    "transitions": [{"from": "Closed", "to": "Opening", "when": {"Open": true}},
                    {"from": "Opening", "to": "Open", "atEnd": true}]})";

// The later event is listed first, so a trace of "ChangeClothes Disabled " proves that events fire
// by time and not by their place in the list. There is no "default", and the object starts in the
// first state, "Idle".
const char* kClothes = R"({"parameters": {"ChangeClothes": false},
    "states": [{"name": "Idle"},
               {"name": "Change", "duration": 1.0,
                "events": [{"time": 1.0, "op": "Disabled"}, {"time": 0.5, "op": "ChangeClothes"}]}],
    "transitions": [{"from": "Idle", "to": "Change", "when": {"ChangeClothes": true}},
                    {"from": "Change", "to": "Idle", "atEnd": true, "when": {"ChangeClothes": false}}]})";

class AnimatorTest : public EngineFixture {
protected:
    // The type has to be registered before a scene naming "AnimWardrobe" is loaded. The fixture is
    // constructed anew for each test while the registry is global, so the same name is added
    // repeatedly within one run.
    AnimatorTest() { TypeRegistry::global().add<AnimWardrobe>("AnimWardrobe"); }

    // One object "Door" with an animator running `controller` (inline JSON) and a wardrobe, plus a bystander.
    void loadDoor(const std::string& controller, bool enabled = true) {
        // The controller text is pasted in unquoted, so it must be a complete JSON value. The
        // second wardrobe sits on an object without an animator and shows whether events leak to
        // other objects.
        addScene("S", std::string(R"({"objects": [{"name": "Door", "components": [
            {"type": "Animator", "enabled": )") +
                          (enabled ? "true" : "false") + R"(, "controller": )" + controller + R"(},
            {"type": "AnimWardrobe"}]},
            {"name": "Other", "components": [{"type": "AnimWardrobe"}]}]})");
        loadNow("S");
        // The streamed errors()[0] is evaluated only when the assertion fails, which is exactly
        // when the list has an entry.
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
    Animator& animator() { return component<Animator>("Door"); }
    std::string trace(const std::string& path = "Door") { return component<AnimWardrobe>(path).trace; }
    std::vector<std::string> warnings() const { return log.texts(LogLevel::Warning); }
};

TEST_F(AnimatorTest, parametersStartAtTheirDefaultsAndHoldWhatIsSet) {
    loadDoor(kDoor);
    Animator& a = animator();
    EXPECT_TRUE(a.hasParameter("Open"));
    EXPECT_TRUE(a.hasParameter("Speed"));
    // Parameter names are case-sensitive.
    EXPECT_FALSE(a.hasParameter("open"));
    EXPECT_FALSE(a.getBool("Open"));
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1.5f);
    a.setBool("Open", true);
    a.setFloat("Speed", -2.25f);
    EXPECT_TRUE(a.getBool("Open"));
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), -2.25f);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(AnimatorTest, anUnknownParameterIsWarnedAboutWithItsNameAndObjectAndChangesNothing) {
    loadDoor(kDoor);
    Animator& a = animator();
    a.setBool("Opne", true);
    EXPECT_FALSE(a.getBool("Missing"));
    // Setting with the wrong type gives its own message and must leave the bool as it was.
    a.setFloat("Open", 3); // a bool, not a float
    EXPECT_FALSE(a.getBool("Open"));
    const auto w = warnings();
    // The three come from setting "Opne", reading "Missing" and setting "Open" as a float. Reading
    // "Open" with its right type adds none.
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], R"(Animator on "Door": no animator parameter "Opne")");
    EXPECT_EQ(w[1], R"(Animator on "Door": no animator parameter "Missing")");
    EXPECT_EQ(w[2], R"(Animator on "Door": animator parameter "Open" is a bool, not a float)");
    frames(5);
    // Had the misspelled set reached "Open", the animator would have left "Closed" in these
    // frames.
    EXPECT_EQ(a.currentState(), "Closed");
}

TEST_F(AnimatorTest, aBoolParameterTakesTheTransitionAndTheClipEndTakesTheNext) {
    loadDoor(kDoor);
    Animator& a = animator();
    frames(5);
    EXPECT_EQ(a.currentState(), "Closed");
    a.setBool("Open", true);
    frames(1);
    EXPECT_EQ(a.currentState(), "Opening");
    // The frame that takes the transition also advances the new state, so one frame of the
    // one-second clip has already passed.
    EXPECT_NEAR(a.normalizedTime(), kFrame, 1e-6);
    frames(29);
    // 1 + 29 frames are half a second of a one-second clip.
    EXPECT_NEAR(a.normalizedTime(), 0.5, 1e-5);
    frames(30); // sixty float frames: just past one second
    EXPECT_EQ(a.currentState(), "Opening");
    // A clip that does not loop stops counting at 1. The "atEnd" transition is not taken in the
    // frame that reaches the end but in the following one, which is why one more frame is stepped
    // below.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
    frames(1);
    EXPECT_EQ(a.currentState(), "Open");
}

TEST_F(AnimatorTest, aDisabledAnimatorHoldsItsPoseAndDropsParametersUntilEnabled) {
    // The game enables door animators to start their default animation.
    loadDoor(R"({"parameters": {"Open": false}, "default": "Opening",
                 "states": [{"name": "Closed"}, {"name": "Opening", "duration": 1.0}],
                 "transitions": [{"from": "Opening", "to": "Closed", "when": {"Open": true}}]})",
             false);
    // The default is the second state listed here, so starting in "Opening" shows that "default"
    // is honoured even while the component is disabled.
    Animator& a = animator();
    frames(10);
    EXPECT_EQ(a.currentState(), "Opening");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    // These three calls are all dropped, not queued: the bool stays false, the base layer keeps
    // its starting weight of 1 and the state does not change. A remembered "Open" would send
    // "Opening" to "Closed" soon after enabling.
    a.setBool("Open", true);
    a.setLayerWeight(0, 0.25f);
    a.play("Closed");
    EXPECT_FALSE(a.getBool("Open"));
    EXPECT_FLOAT_EQ(a.getLayerWeight(0), 1.0f);
    EXPECT_EQ(a.currentState(), "Opening");

    a.setEnabled(true);
    frames(30);
    EXPECT_EQ(a.currentState(), "Opening"); // the dropped "Open" did not come back
    EXPECT_NEAR(a.normalizedTime(), 0.5, 1e-5);
    a.setEnabled(false);
    frames(30);
    // Disabling again keeps the time reached so far. After enabling, 15 more frames bring it to 45
    // of 60, or 0.75.
    EXPECT_NEAR(a.normalizedTime(), 0.5, 1e-5);
    a.setEnabled(true);
    frames(15);
    EXPECT_NEAR(a.normalizedTime(), 0.75, 1e-5);
    // Calls dropped while disabled leave no warning.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(AnimatorTest, layersHaveTheirOwnWeightsStatesAndTransitions) {
    loadDoor(R"({"parameters": {"Pick": false, "Drop": false, "Run": false},
        "layers": [
          {"name": "Base", "states": [{"name": "Idle", "duration": 2, "loop": true},
                                      {"name": "Run", "duration": 0.5, "loop": true}],
           "transitions": [{"from": "any", "to": "Run", "when": {"Run": true}},
                           {"from": "Run", "to": "Idle", "when": {"Run": false}}]},
          {"name": "Arms", "states": [{"name": "Empty"}, {"name": "Pick", "duration": 0.5}, {"name": "Hold"}],
           "transitions": [{"from": "Empty", "to": "Pick", "when": {"Pick": true}},
                           {"from": "Pick", "to": "Hold", "atEnd": true},
                           {"from": "any", "to": "Empty", "when": {"Drop": true}}]},
          {"name": "Face", "weight": 0.5, "states": [{"name": "Blink", "duration": 3, "loop": true}]}]})");
    Animator& a = animator();
    EXPECT_EQ(a.layerCount(), 3);
    EXPECT_FLOAT_EQ(a.getLayerWeight(0), 1.0f);
    // Without a "weight", the first layer starts at 1 and a later one at 0.
    EXPECT_FLOAT_EQ(a.getLayerWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(2), 0.5f);
    // Weights above 1 are clamped to 1.
    a.setLayerWeight(1, 1.5f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(1), 1.0f);
    // Layer indices run from 0 to 2 here. Both the set and the get with index 3 warn, and the get
    // returns 0, hence two warnings.
    a.setLayerWeight(3, 1);
    EXPECT_FLOAT_EQ(a.getLayerWeight(3), 0.0f);
    ASSERT_EQ(warnings().size(), 2u);
    EXPECT_EQ(warnings()[0], R"(Animator on "Door": no animator layer 3 (it has 3))");

    a.setBool("Run", true);
    a.setBool("Pick", true);
    // Parameters are shared by the layers, and one frame lets each layer take its own transition.
    frames(1);
    EXPECT_EQ(a.currentState(0), "Run");
    EXPECT_EQ(a.currentState(1), "Pick");
    frames(60);
    EXPECT_EQ(a.currentState(0), "Run"); // "any" does not restart the state it leads to
    // The normalized time of a looping state keeps counting past 1: 61 frames of a half-second
    // clip give about 2.03.
    EXPECT_NEAR(a.normalizedTime(0), 61 * kFrame / 0.5, 1e-4);
    // "Pick" lasts 30 frames, so the layer has long since moved on through "atEnd".
    EXPECT_EQ(a.currentState(1), "Hold");
    a.setBool("Drop", true);
    // "Pick" is cleared together with setting "Drop", because "Empty" leads straight back to
    // "Pick" while that bool is true.
    a.setBool("Pick", false);
    a.setBool("Run", false);
    frames(1);
    EXPECT_EQ(a.currentState(0), "Idle");
    EXPECT_EQ(a.currentState(1), "Empty");
    frames(180); // the face layer loops whatever its weight
    // 242 is the sum of the frames stepped so far, 1 + 60 + 1 + 180; over a three-second clip that
    // is about 1.34 loops.
    EXPECT_NEAR(a.normalizedTime(2), 242 * kFrame / 3, 1e-4);
}

TEST_F(AnimatorTest, playStartsAStateByNameAlsoFromASceneEvent) {
    addScene("S", R"({"objects": [
        {"name": "Chest", "components": [{"type": "Animator", "controller": {
            "states": [{"name": "Closed"}, {"name": "Opening", "duration": 2}, {"name": "Closing", "duration": 2}]}}]},
        {"name": "Lid", "components": [{"type": "Button",
            "onClick": [{"target": "Chest", "component": "Animator", "op": "Play", "arg": "Opening"}]}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    Animator& a = component<Animator>("Chest");
    EXPECT_EQ(a.currentState(), "Closed");
    component<Button>("Lid").click();
    // The click runs the event and play() switches the state immediately; no frame is stepped in
    // between.
    EXPECT_EQ(a.currentState(), "Opening");
    frames(60);
    // 60 frames are one second of a two-second clip.
    EXPECT_NEAR(a.normalizedTime(), 0.5, 1e-5);
    a.play("Closing");
    EXPECT_EQ(a.currentState(), "Closing");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    a.play("Opening"); // from its start again
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    a.play("Shut");
    // An unknown name leaves the running state alone and logs a warning. play() without a layer
    // means layer 0, as the message shows.
    EXPECT_EQ(a.currentState(), "Opening");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], R"(Animator on "Chest": no animator state "Shut" on layer 0)");
}

TEST_F(AnimatorTest, clipEventsCallTheObjectsOperationsOncePerPlayEvenAcrossALongFrame) {
    loadDoor(kClothes);
    Animator& a = animator();
    a.setBool("ChangeClothes", true);
    // 29 frames reach about 0.483 s, just short of the event at 0.5 s. Two more reach about 0.517
    // s and pass it.
    frames(29);
    EXPECT_EQ(trace(), "");
    frames(2);
    EXPECT_EQ(trace(), "ChangeClothes ");
    // This runs past the clip's end, where "Disabled" clears the bool from inside the event. That
    // meets the second condition of the transition back to "Idle".
    frames(90);
    EXPECT_EQ(trace(), "ChangeClothes Disabled ");
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FALSE(a.getBool("ChangeClothes"));

    // A second change in one long frame: both events, once each, in clip order.
    a.setBool("ChangeClothes", true);
    // A single five-second frame enters "Change" and carries it past both events and the end of
    // the clip.
    frames(1, 5.0f);
    EXPECT_EQ(trace(), "ChangeClothes Disabled ChangeClothes Disabled ");
    // The extra frames show that the finished clip neither repeats its events nor stays in
    // "Change".
    frames(10);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(trace(), "ChangeClothes Disabled ChangeClothes Disabled ");
    EXPECT_EQ(trace("Other"), ""); // only the animator's own object
    EXPECT_TRUE(warnings().empty());
}

TEST_F(AnimatorTest, aLoopingClipFiresItsEventOncePerLoopWithItsArgument) {
    loadDoor(R"({"states": [{"name": "Walk", "duration": 1, "loop": true,
                             "events": [{"time": 0.25, "op": "Step", "arg": 7}, {"time": 0, "op": "Step", "arg": 0}]}]})");
    frames(10, 0.1f); // 0 .. 1.0
    // The event at time 0 fires when the clip starts and again when 1.0 is reached, since that is
    // the start of the next loop. The 7 at 0.25 falls between them.
    EXPECT_EQ(trace(), "Step(0) Step(7) Step(0) ");
    frames(1, 3.0f); // passes 1.25, 2, 2.25, 3, 3.25 and 4: three loops in one frame
    EXPECT_EQ(trace(), "Step(0) Step(7) Step(0) Step(7) Step(0) Step(7) Step(0) Step(7) Step(0) ");
    // One second plus three seconds on a one-second clip; whole loops stay in the count.
    EXPECT_NEAR(animator().normalizedTime(), 4.0, 1e-5);
}

TEST_F(AnimatorTest, aClipEventNoComponentTakesIsWarnedAboutOnce) {
    // At the very end of a clip that then holds: still one pass, one call.
    loadDoor(R"({"states": [{"name": "Wave", "duration": 1, "events": [{"time": 1, "op": "Step", "arg": "x"}]}]})");
    frames(120);
    // The wardrobe has an operation named "Step", but it takes a number and the event passes the
    // text "x", so nothing accepts it. The clip ends after one second and holds for another, and a
    // repeated event would add further warnings.
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], R"(Animator on "Door": clip event "Step" of state "Wave": )"
                             R"(no component of the object has the operation Step("x"))");
}

TEST_F(AnimatorTest, badControllerDataFailsTheSceneNamingFileObjectAndField) {
    struct Case {
        const char* controller;
        const char* message;
    };
    // The common start of each message. What follows is a path inside the controller, which begins
    // with "layers[i]" only when the controller lists its layers; with states at the top level it
    // starts at "transitions" or "states".
    const std::string where = R"(Bad.json: object "Door": component "Animator": field "controller": )";
    const Case cases[] = {
        {R"({"parameters": {"Open": false}, "states": [{"name": "Closed"}, {"name": "Open"}],
             "transitions": [{"from": "Closed", "to": "Opne", "when": {"Open": true}}]})",
         R"(transitions[0].to: unknown state "Opne" (the layer has Closed, Open))"},
        {R"({"default": "Shut", "states": [{"name": "Closed"}]})", R"(default: unknown state "Shut")"},
        {R"({"parameters": {"Open": false}, "states": [{"name": "Closed"}, {"name": "Open"}],
             "transitions": [{"from": "Closed", "to": "Open", "when": {"Opne": true}}]})",
         R"(transitions[0].when.Opne: unknown parameter "Opne")"},
        {R"({"parameters": {"Speed": 1}, "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "when": {"Speed": true}}]})",
         R"(transitions[0].when.Speed: "Speed" is a float parameter; transitions test bool parameters)"},
        {R"({"layers": [{"states": [{"name": "A"}]},
                        {"states": [{"name": "B"}], "transitions": [{"from": "A", "to": "B", "atEnd": true}]}]})",
         R"(layers[1].transitions[0].from: unknown state "A" (the layer has B))"},
        {R"({"states": [{"name": "A", "duration": 1, "events": [{"time": 2, "op": "X"}]}]})",
         R"(states[0].events[0].time: the clip lasts 1 s; an event cannot be at 2 s)"},
        {R"({"states": [{"name": "A", "loop": true}]})", R"(states[0]: a looping clip needs a positive duration)"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]})",
         R"(transitions[0]: a transition needs "when" conditions or "atEnd": true)"},
        {R"({"states": [{"name": "A", "lenght": 2}]})", R"(states[0]: unknown key "lenght")"},
    };
    for (const auto& c : cases) {
        // Clearing the log lets the count below mean exactly one error for this case.
        log.clear();
        addScene("Bad",
                 std::string(R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "controller": )") +
                     c.controller + "}]}]}");
        loadNow("Bad");
        ASSERT_EQ(errors().size(), 1u) << c.controller;
        // The message is searched for rather than compared whole, so text around it does not
        // matter.
        EXPECT_NE(errors()[0].find(where + c.message), std::string::npos)
            << errors()[0] << "\nexpected: " << where << c.message;
        // A scene with bad data leaves no objects behind, not even the ones whose data was good.
        EXPECT_EQ(engine.objectCount(), 0u);
    }
}

TEST_F(AnimatorTest, controllersAreReadFromTheAnimatorsFolderAndABadFileIsNamed) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("errands-animator-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "animators");
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before a scene reads it.
    std::ofstream(root / "animators" / "door.json") << kDoor;
    std::ofstream(root / "animators" / "broken.json") << R"({"default": "Shut", "states": [{"name": "Closed"}]})";
    // This must come before loading: the controller name "door" is looked up as
    // animators/door.json below this root.
    engine.assets().setRoot(root);

    addScene("Good", R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "controller": "door"}]}]})");
    loadNow("Good");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    Animator& a = animator();
    EXPECT_EQ(a.controller().name(), "door");
    a.setBool("Open", true);
    frames(1);
    EXPECT_EQ(a.currentState(), "Opening");

    addScene("Bad", R"({"objects": [{"name": "Gate", "components": [{"type": "Animator", "controller": "broken"}]}]})");
    loadNow("Bad");
    ASSERT_EQ(errors().size(), 1u);
    // For a controller from a file, the file's path stands between the scene field and the error
    // inside the file.
    EXPECT_NE(errors()[0].find(R"(Bad.json: object "Gate": component "Animator": field "controller": )" +
                               (root / "animators" / "broken.json").string() + R"(: default: unknown state "Shut")"),
              std::string::npos)
        << errors()[0];
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace errands::testing
