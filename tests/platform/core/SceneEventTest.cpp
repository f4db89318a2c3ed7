/*
 * Exercises events whose calls come from scene JSON, from code, or from both. A test loads a small
 * scene, triggers an event through a button click or Probe's Fire, and compares the calls Probe
 * recorded, in order, with the expected list. Where a call may fail or be skipped, the fixture's
 * error log tells the two apart: a throwing call is logged, a vanished listener is not.
 */
#include "support/EngineFixture.h"
#include "support/Probe.h"

namespace errands::testing {
namespace {

class SceneEventTest : public EngineFixture {
protected:
    // The scenes name "Probe" as a component type, so it has to be registered before a test body
    // loads one.
    SceneEventTest() { Probe::registerType(); }
};

TEST_F(SceneEventTest, removingAllListenersKeepsTheCallsSetInTheScene) {
    addScene("S", R"({"objects": [
        {"name": "Game", "components": [{"type": "Probe"}]},
        {"name": "Skip", "components": [{"type": "Button",
            "onClick": [{"target": "Game", "component": "Probe", "op": "Say", "arg": "from scene"}]}]}]})");
    loadNow("S");
    auto& button = component<Button>("Skip");
    auto& probe = component<Probe>("Game");
    button.onClick.addListener(&probe, &Probe::Fire);
    EXPECT_TRUE(button.click());
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Say(from scene)", "Fire()"}));

    probe.calls.clear();
    // Drops Fire, which was added from code, but not the Say call that came with the scene. Say
    // still runs ahead of the listener added next.
    button.onClick.removeAllListeners();
    button.onClick.addListener([&] { probe.calls.push_back("second listener"); });
    button.click();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Say(from scene)", "second listener"}));
}

TEST_F(SceneEventTest, eachArgumentIsBoundToTheOverloadItFits) {
    addScene("S", R"({"objects": [
        {"name": "Game", "components": [{"type": "Probe", "onFire": [
            {"target": "Game", "component": "Probe", "op": "SetFlag", "arg": true},
            {"target": "Game", "component": "Probe", "op": "SetCount", "arg": 3},
            {"target": "Game", "component": "Probe", "op": "Scale", "arg": 2},
            {"target": "Game", "component": "Probe", "op": "Scale", "arg": 0.5},
            {"target": "Game", "component": "Probe", "op": "Say", "arg": "hello"},
            {"target": "Game", "component": "Probe", "op": "SetMode", "arg": 7},
            {"target": "Game", "component": "Probe", "op": "SetMode", "arg": "Watch"},
            {"target": "Game", "component": "Probe", "op": "SetMode", "arg": {"enum": "Drive"}},
            {"target": "Game", "component": "Probe", "op": "Place", "arg": {"object": "Spot"}},
            {"target": "Game", "component": "Probe", "op": "Place", "arg": null},
            {"target": "Game", "component": "Probe", "op": "Press", "arg": {"object": "Spot", "component": "Button"}},
            {"target": "Spot", "op": "SetActive", "arg": false}]}]},
        {"name": "Spot", "components": [{"type": "Button"}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    auto& probe = component<Probe>("Game");
    probe.Fire();
    // Fire records itself before its event runs, hence "Fire()" first. SetMode shows the choice of
    // overload: the number 7 takes the int version, while "Watch" takes the Mode version and also
    // has the value 7, so only the recorded word tells them apart.
    EXPECT_EQ(probe.calls,
              (std::vector<std::string>{"Fire()", "SetFlag(true)", "SetCount(3)", "Scale(2.000000)", "Scale(0.500000)",
                                        "Say(hello)", "SetMode(int 7)", "SetMode(Mode 7)", "SetMode(Mode 1)",
                                        "Place(Spot)", "Place(null)", "Press(Spot)"}));
    // This call names no component, so it acts on the object itself and leaves no entry in
    // probe.calls.
    EXPECT_FALSE(object("Spot").activeSelf());
}

TEST_F(SceneEventTest, aFailingCallIsLoggedAndTheRestStillRun) {
    addScene("S", R"({"objects": [
        {"name": "Game", "components": [{"type": "Probe", "onFire": [
            {"target": "Game", "component": "Probe", "op": "Throw"},
            {"target": "Game", "component": "Probe", "op": "Say", "arg": "after"}]}]}]})");
    loadNow("S");
    auto& probe = component<Probe>("Game");
    probe.Fire();
    // The exception ends its own call only; Say, next in the list, still runs.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Fire()", "Say(after)"}));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "scene event: Throw on Probe on \"Game\": thrown on purpose");
}

TEST_F(SceneEventTest, aListenerWhoseOwnerIsGoneIsSkippedAndAnInactiveButtonIgnoresClicks) {
    addScene("S", R"({"objects": [
        {"name": "Item", "components": [{"type": "Probe"}]},
        {"name": "Pick", "components": [{"type": "Button"}]}]})");
    loadNow("S");
    auto& button = component<Button>("Pick");
    button.onClick.addListener(&component<Probe>("Item"), &Probe::Fire);
    engine.destroy(object("Item"));
    frames(1);
    // The result says whether the button accepted the click, not whether a listener ran: the only
    // one was skipped with its destroyed owner.
    EXPECT_TRUE(button.click());
    EXPECT_TRUE(errors().empty());

    button.interactable = false;
    EXPECT_FALSE(button.click());
    // Restored so that the next refusal can come only from the inactive object.
    button.interactable = true;
    object("Pick").setActive(false);
    EXPECT_FALSE(button.click());
}

} // namespace
} // namespace errands::testing
