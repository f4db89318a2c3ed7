// One panel at a time: the open panel of the highest order is the only one that takes clicks.
#include "support/EngineFixture.h"

#include "platform/adnetworks/FullScreenAdCap.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/input/Input.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/UiElements.h"

#include <string>
#include <vector>

namespace errands::testing {
namespace {

// A HUD button and four panels in the gameplay scene's order, each with one button that counts its clicks.
const char* kScene = R"({"objects": [
    {"name": "Clicks", "components": [{"type": "TextLabel"}]},
    {"name": "HUD", "children": [
        {"name": "Pause", "components": [{"type": "Button",
            "onClick": [{"target": "Panels/Pause", "op": "SetActive", "arg": true}]}]}]},
    {"name": "Panels", "children": [
        {"name": "Pause", "active": false, "components": [{"type": "ModalPanel", "order": 10,
            "OnBack": [{"target": "Panels/Pause", "op": "SetActive", "arg": false}]}],
         "children": [{"name": "Button", "components": [{"type": "Button"}]}]},
        {"name": "Skip", "active": false, "components": [{"type": "ModalPanel", "order": 20}],
         "children": [{"name": "Button", "components": [{"type": "Button"}]}]},
        {"name": "Game Over", "active": false, "components": [{"type": "ModalPanel", "order": 30}],
         "children": [{"name": "Button", "components": [{"type": "Button"}]}]},
        {"name": "Complete", "active": false, "components": [{"type": "ModalPanel", "order": 40}],
         "children": [{"name": "Button", "components": [{"type": "Button"}]}]},
        {"name": "Second Complete", "active": false, "components": [{"type": "ModalPanel", "order": 40}],
         "children": [{"name": "Button", "components": [{"type": "Button"}]}]}]}]})";

// Loads the scene above with every panel closed. Tests open and close panels, then compare what
// ModalPanel::top() says with what the buttons themselves accept.
class ModalPanelTest : public EngineFixture {
protected:
    ModalPanelTest() {
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0); // its own tests
        addScene("Panels", kScene);
        loadNow("Panels");
        frames(1);
    }
    // A panel is opened by switching its object on, the same thing the scene's SetActive actions
    // do.
    void open(const std::string& panel, bool on = true) { object("Panels/" + panel).setActive(on); }
    bool takes(const std::string& path) { return component<Button>(path).takesClicks(); }
    // The name of the panel on top, with "none" for the null that means no panel is open.
    std::string top() {
        const ModalPanel* panel = ModalPanel::top(engine);
        return panel ? panel->object().name() : "none";
    }
    // Which of the HUD button and the panels' buttons take clicks now, e.g. "HUD Skip".
    std::string reachable() {
        // Asks each button separately and does not go through top(), so a disagreement between the
        // two shows up. Names come in the scene's order, separated by blanks.
        std::string out;
        if (takes("HUD/Pause")) {
            out += "HUD";
        }
        for (const char* panel : {"Pause", "Skip", "Game Over", "Complete", "Second Complete"}) {
            if (takes(std::string("Panels/") + panel + "/Button")) {
                out += out.empty() ? panel : std::string(" ") + panel;
            }
        }
        return out;
    }
};

TEST_F(ModalPanelTest, theHighestOpenPanelAloneTakesClicksWhateverOrderTheyOpenedIn) {
    struct Case {
        std::vector<const char*> opened; // in this order
        const char* top;
    };
    // The cases cover both orders of opening. Skip (20) beats Pause (10) whichever came first, and
    // between the two panels of order 40 the one opened first stays on top.
    for (const Case& c :
         {Case{{}, "none"}, Case{{"Pause"}, "Pause"}, Case{{"Pause", "Skip"}, "Skip"}, Case{{"Skip", "Pause"}, "Skip"},
          Case{{"Game Over", "Skip"}, "Game Over"}, Case{{"Pause", "Complete", "Game Over"}, "Complete"},
          Case{{"Game Over", "Complete"}, "Complete"}, Case{{"Complete", "Second Complete"}, "Complete"},
          Case{{"Second Complete", "Complete"}, "Second Complete"}}) {
        std::string opened;
        for (const char* panel : c.opened) {
            open(panel);
            opened += std::string(panel) + ", ";
        }
        EXPECT_EQ(top(), c.top) << opened;
        // The whole list is compared, so this also proves that no other button takes clicks. With
        // no panel open, only the HUD's does.
        EXPECT_EQ(reachable(), std::string(c.opened.empty() ? "HUD" : c.top)) << opened;
        // All cases share one scene, so every panel is closed again before the next one.
        for (const char* panel : {"Pause", "Skip", "Game Over", "Complete", "Second Complete"}) {
            open(panel, false);
        }
    }
}

TEST_F(ModalPanelTest, aClickUnderAnOpenPanelDoesNothingAndAWaitingPanelComesUpWhenTheTopOneCloses) {
    open("Skip");
    // The refusal is checked twice: by the return value here, and by the button's action not
    // having run below.
    EXPECT_FALSE(engine.ensureSystem<Input>().clickButton("HUD/Pause"));
    EXPECT_FALSE(object("Panels/Pause").activeSelf()) << "the HUD's pause button is under the skip question";
    open("Game Over");
    EXPECT_EQ(top(), "Game Over");
    open("Game Over", false);
    EXPECT_EQ(reachable(), "Skip") << "the skip question waited and is back";
    open("Skip", false);
    // With both panels closed the same click works, and its action opens the Pause panel.
    EXPECT_TRUE(engine.ensureSystem<Input>().clickButton("HUD/Pause"));
    EXPECT_EQ(top(), "Pause");
}

TEST_F(ModalPanelTest, aPanelClosesWithWhatHoldsItOrItsOwnSwitchAndComesBackWithThem) {
    open("Pause");
    open("Skip");
    // Switches off the parent only. Pause and Skip keep their own switches on, so both return with
    // it and Skip, the higher, is on top again.
    object("Panels").setActive(false);
    EXPECT_EQ(top(), "none");
    object("Panels").setActive(true);
    EXPECT_EQ(top(), "Skip");
    // Disables the component and leaves the object on: a disabled ModalPanel no longer counts as
    // open.
    component<ModalPanel>("Panels/Skip").setEnabled(false);
    EXPECT_EQ(top(), "Pause");
    component<ModalPanel>("Panels/Skip").setEnabled(true);
    EXPECT_EQ(top(), "Skip");
    // No frame runs between destroying the panel and the check, so a destroyed panel must stop
    // counting at once.
    engine.destroy(object("Panels/Skip"));
    EXPECT_EQ(top(), "Pause");
}

TEST_F(ModalPanelTest, aShownAdTakesEveryClickUntilItCloses) {
    auto& video = engine.ensureSystem<VideoAdNetwork>();
    VideoAdNetwork::Behaviour b;
    // No waiting times and a fill rate of 1 make the ad certain to load, so the few frames below
    // are enough for isReady.
    b.initSeconds = 0;
    b.loadSeconds = 0;
    b.fillRate = 1;
    video.setBehaviour(b);
    video.initialize("game", true);
    frames(3);
    ASSERT_TRUE(video.isReady("video"));
    open("Pause");
    video.show("video", [](VideoAdNetwork::ShowResult) {});
    frames(1);
    ASSERT_TRUE(video.shownAd().has_value());
    EXPECT_TRUE(engine.screenCovered());
    // Not even the open panel's button takes clicks, so the ad ranks above every panel.
    EXPECT_EQ(reachable(), "");
    video.closeShownAd();
    // Checked without a frame in between: closing the ad gives the clicks back to the panel
    // immediately.
    EXPECT_EQ(reachable(), "Pause");
}

TEST_F(ModalPanelTest, aClickOnAGreyedButtonIsRefusedAndSaysWhyUnlessAPanelCoversIt) {
    // Played records an accepted click and Why a refused one. Quit is a panel without an order
    // that covers the button while it is on.
    addScene("Levels", R"({"objects": [
        {"name": "Why", "active": false},
        {"name": "Level", "components": [{"type": "Button", "interactable": false,
            "onClick": [{"target": "Played", "op": "SetActive", "arg": true}],
            "onRefused": [{"target": "Why", "op": "SetActive", "arg": true}]}]},
        {"name": "Played", "active": false},
        {"name": "Quit", "active": false, "components": [{"type": "ModalPanel"}]}]})");
    loadNow("Levels");
    object("Quit").setActive(true);
    EXPECT_FALSE(component<Button>("Level").click());
    EXPECT_FALSE(object("Why").activeSelf()) << "under an open panel nothing happens";
    object("Quit").setActive(false);
    // click() returns false both under the panel and for a greyed button, so only the Why object
    // tells the two apart: onRefused runs for the greyed button alone.
    EXPECT_FALSE(component<Button>("Level").click());
    EXPECT_TRUE(object("Why").activeSelf());
    EXPECT_FALSE(object("Played").activeSelf());
    // Now neither reason to refuse is left, so onClick runs.
    component<Button>("Level").interactable = true;
    EXPECT_TRUE(component<Button>("Level").click());
    EXPECT_TRUE(object("Played").activeSelf());
}

} // namespace
} // namespace errands::testing
