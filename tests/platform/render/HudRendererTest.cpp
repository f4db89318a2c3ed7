// The HUD without a window: an ImGui context with no renderer behind it is enough to lay out, hit-test and click.
#include "support/EngineFixture.h"

#include "platform/adnetworks/FullScreenAdCap.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"
#include "platform/ui/UiElements.h"

#include <imgui.h>

#include <cfloat>
#include <string>

namespace errands::testing {
namespace {

// Runs the HUD frame by frame with a scripted pointer. A test loads a scene, feeds pointer
// positions and button states through hudFrame(), then looks at the scene objects the clicks
// switched on or at the list of items the HUD last drew. HUD frames and engine frames are
// separate: hudFrame() does not advance the engine, so tests that need engine time also call
// frames().
class HudRendererTest : public EngineFixture {
protected:
    HudRendererTest() {
        engine.ensureSystem<FullScreenAdCap>().setInitialDelaySeconds(0); // its own tests
        // The context has to exist before GetIO() and before the first hudFrame().
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // With no file names set, ImGui neither reads nor writes its settings and log files, so no
        // run depends on one before it.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels builds the font atlas, which a renderer would normally do and
        // which NewFrame() needs. The pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    // The hud member is destroyed after this body, so its destructor runs when the context is
    // already gone.
    ~HudRendererTest() override { ImGui::DestroyContext(); }

    // One HUD frame with the pointer at (x, y) display points, the button held or not; then what the player did.
    void hudFrame(float x, float y, bool down, float width = 1280, float height = 720) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(width, height);
        // A fixed step makes waiting times countable in frames: 60 calls are one second, however
        // long the test really takes.
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        hud.build(width, height, 1.0f / 60.0f);
        ImGui::Render();
        // Runs after Render(), so whatever a click does to the scene happens once the frame is
        // finished and the item list has been built. The effect on the drawing is seen in the next
        // hudFrame().
        hud.applyActions();
    }
    // Frames with the pointer resting there, long enough for what came up under it to take clicks.
    void settle(float x, float y) {
        // 24 frames are 0.4 s, longer than the wait that the double-click test below places
        // between 0.25 s and 0.35 s.
        for (int i = 0; i < 24; ++i) {
            hudFrame(x, y, false);
        }
    }
    // A click takes three frames: the pointer arrives, the button goes down, the button comes up.
    // The first frame moves the pointer there without a press.
    void clickAt(float x, float y) {
        hudFrame(x, y, false);
        hudFrame(x, y, true);
        hudFrame(x, y, false);
    }
    // Finds what the last HUD frame drew for an object, or null if it drew nothing for it. The
    // loop ends with the object's last component, so the UI element must be the last one in the
    // scene's component list. The result points into the HUD's own list: read it before the next
    // hudFrame().
    const HudRenderer::Item* itemOf(const std::string& path) {
        const Component* c = nullptr;
        for (const auto& owned : object(path).components()) {
            c = owned.get();
        }
        for (const auto& item : hud.lastItems()) {
            if (item.element == c) {
                return &item;
            }
        }
        return nullptr;
    }

    // Constructed before the constructor body creates the ImGui context, so building a HudRenderer
    // must not need one.
    HudRenderer hud{engine};
};

// The Play button sits at canvas (0.4, 0.4) to (0.6, 0.5): pixel centre (640, 324) at 1280 x 720.
std::string menuScene(const std::string& extraCanvasChildren, const std::string& buttonExtra = "",
                      const std::string& group = "") {
    // The pieces are pasted into the JSON as they are: extra children and button fields must begin
    // with a comma, while the group stands alone in its array. "Clicked" starts inactive and the
    // button switches it on. engine.find() returns null for it until then, which is how the tests
    // see whether a click was taken.
    return R"({"name": "Menu", "objects": [
        {"name": "Clicked", "active": false},
        {"name": "Canvas", "components": [)" +
           group + R"(], "children": [
            {"name": "Play", "components": [{"type": "Button", "label": "Play", "rect": [0.4, 0.4, 0.2, 0.1])" +
           buttonExtra + R"(,
                "onClick": [{"target": "Clicked", "op": "SetActive", "arg": true}]}]})" +
           extraCanvasChildren + "]}]}";
}

TEST_F(HudRendererTest, aButtonClicksWhenPressedAndReleasedOnItUnlessSomethingTakesThePointer) {
    struct Case {
        const char* what;
        std::string scene;
        bool clicked;
    };
    // Later siblings lie over earlier ones, so the full-size image placed after the button takes
    // the pointer. A fully transparent image and a label let it through. A fade group rules over
    // what is below it: not interactable, not blocking the pointer or at alpha 0, it keeps the
    // button from being clicked.
    const Case cases[] = {
        {"a plain button", menuScene(""), true},
        {"a button that is not interactable", menuScene("", R"(, "interactable": false)"), false},
        {"a button under a later image",
         menuScene(R"(, {"name": "Loading", "components": [{"type": "Image", "color": [0, 0, 0, 0.85],
                      "rect": [0, 0, 1, 1]}]})"),
         false},
        {"a button under a fully transparent image",
         menuScene(R"(, {"name": "Glass", "components": [{"type": "Image", "color": [1, 1, 1, 0],
                      "rect": [0, 0, 1, 1]}]})"),
         true},
        {"a button under a label", menuScene(R"(, {"name": "Caption", "components": [{"type": "TextLabel", "text": "Go",
                      "rect": [0.4, 0.4, 0.2, 0.1]}]})"),
         true},
        {"a button in a fade group that is not interactable",
         menuScene("", "", R"({"type": "FadeGroup", "interactable": false})"), false},
        {"a button in a fade group that lets the pointer through",
         menuScene("", "", R"({"type": "FadeGroup", "blocksRaycasts": false})"), false},
        {"a button in a faded-out group", menuScene("", "", R"({"type": "FadeGroup", "alpha": 0})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addScene("Menu", c.scene);
        loadNow("Menu");
        // Lets the button stand under the pointer long enough, so that a click refused below is
        // refused for the reason named in the case.
        settle(640, 324);
        clickAt(640, 324);
        EXPECT_EQ(engine.find("Clicked") != nullptr, c.clicked);
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(HudRendererTest, panelsKeptThroughSceneLoadsLieOverTheLoadedScene) {
    addScene("Splash", R"({"name": "Splash", "objects": [
        {"name": "Services", "children": [
            {"name": "Offline", "components": [{"type": "Image", "color": [0, 0, 0, 0.9], "rect": [0, 0, 1, 1]}]}]}]})");
    addScene("Menu", menuScene(""));
    loadNow("Splash");
    // Keeps the whole "Services" tree when the next scene replaces the splash scene.
    engine.markSurviveLoads(object("Services"));
    hudFrame(0, 0, false);
    loadNow("Menu");
    clickAt(640, 324);
    EXPECT_EQ(engine.find("Clicked"), nullptr) << "the kept panel covers the menu";
    ASSERT_FALSE(hud.lastItems().empty());
    // The list runs in drawing order, so the last item is the one on top.
    EXPECT_EQ(hud.lastItems().back().element, object("Services/Offline").getComponent<Image>());
    object("Services/Offline").setActive(false);
    // Hiding the panel brings the button up under a still pointer, so it has to stand a while
    // before it takes the click.
    settle(640, 324);
    clickAt(640, 324);
    EXPECT_NE(engine.find("Clicked"), nullptr);
}

// "Get in" gives way to "Get out" in its place; "OK" closes the panel that lay over a key of the pad. The second
// click of a double click lands on what came up under the pointer: it is taken only once that has stood a moment.
TEST_F(HudRendererTest, aControlThatComesUpUnderAStillPointerWaitsBeforeItTakesAClick) {
    // The first click hides "Get in" and shows "Get out" on the same rectangle, so the second
    // click of a pair would land on the new button.
    const std::string replacing = R"({"name": "Car", "objects": [
        {"name": "In", "active": false}, {"name": "Out", "active": false},
        {"name": "Canvas", "children": [
            {"name": "Get in", "components": [{"type": "Button", "label": "Get in", "rect": [0.4, 0.4, 0.2, 0.1],
                "onClick": [{"target": "In", "op": "SetActive", "arg": true},
                            {"target": "Canvas/Get in", "op": "SetActive", "arg": false},
                            {"target": "Canvas/Get out", "op": "SetActive", "arg": true}]}]},
            {"name": "Get out", "active": false, "components": [{"type": "Button", "label": "Get out",
                "rect": [0.4, 0.4, 0.2, 0.1], "onClick": [{"target": "Out", "op": "SetActive", "arg": true}]}]}]}]})";
    // The point (640, 324) is canvas (0.5, 0.45), inside both the "OK" button and the key "5"
    // beneath the panel. Closing the panel therefore leaves the key right under the pointer.
    const std::string uncovering = R"({"name": "Car", "objects": [
        {"name": "In", "active": false}, {"name": "Out", "active": false},
        {"name": "Canvas", "children": [
            {"name": "Five", "components": [{"type": "Button", "label": "5", "rect": [0.45, 0.38, 0.1, 0.1],
                "onClick": [{"target": "Out", "op": "SetActive", "arg": true}]}]},
            {"name": "Wrong", "components": [{"type": "Image", "color": [0.5, 0.1, 0.1, 1], "rect": [0.3, 0.3, 0.4, 0.3]}],
             "children": [{"name": "OK", "components": [{"type": "Button", "label": "OK", "rect": [0.4, 0.4, 0.2, 0.1],
                "onClick": [{"target": "In", "op": "SetActive", "arg": true},
                            {"target": "Canvas/Wrong", "op": "SetActive", "arg": false}]}]}]}]}]})";
    struct Case {
        const char* what;
        // Refers to one of the two strings above, which live as long as the test does.
        const std::string& scene;
        int framesBetween; // from the first click's release to the second's press, at 60 a second
        bool secondTaken;
    };
    // 6, 15 and 21 frames are 0.1 s, 0.25 s and 0.35 s. The cases place the wait somewhere between
    // the last two, so changing it beyond those limits breaks a row here.
    const Case cases[] = {
        {"a replacing button, double-clicked", replacing, 6, false},
        {"a replacing button, clicked again at 0.25 s", replacing, 15, false},
        {"a replacing button, clicked again at 0.35 s", replacing, 21, true},
        {"a key under a closing panel, double-clicked", uncovering, 6, false},
        {"a key under a closing panel, clicked again at 0.35 s", uncovering, 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addScene("Car", c.scene);
        loadNow("Car");
        settle(640, 324);
        clickAt(640, 324);
        // Without a first click there would be no new control, and a refused second click would
        // prove nothing.
        ASSERT_NE(engine.find("In"), nullptr) << "the first click is taken";
        for (int i = 0; i < c.framesBetween; ++i) {
            hudFrame(640, 324, false);
        }
        // The pointer has not moved since the first click, so the press comes straight after the
        // counted frames.
        hudFrame(640, 324, true);
        hudFrame(640, 324, false);
        EXPECT_EQ(engine.find("Out") != nullptr, c.secondTaken);
    }
    // A pointer moved onto a control that came up a moment ago clicks it at once: only a still one waits.
    addScene("Car", replacing);
    loadNow("Car");
    settle(640, 324);
    clickAt(640, 324);
    // One frame away is enough: the pointer then arrives on "Get out" afresh, and the click is
    // taken although the button has been up for only a few frames.
    hudFrame(100, 100, false);
    clickAt(640, 324);
    EXPECT_NE(engine.find("Out"), nullptr);
}

TEST_F(HudRendererTest, aPressThatLeavesTheButtonBeforeReleaseIsNoClick) {
    addScene("Menu", menuScene(""));
    loadNow("Menu");
    hudFrame(640, 324, false);
    // Goes down on the button, is dragged off while held and comes up outside it.
    hudFrame(640, 324, true);
    hudFrame(100, 100, true);
    hudFrame(100, 100, false);
    EXPECT_EQ(engine.find("Clicked"), nullptr);
    // Pressed elsewhere and released on it: no click either.
    hudFrame(100, 100, true);
    hudFrame(640, 324, true);
    hudFrame(640, 324, false);
    EXPECT_EQ(engine.find("Clicked"), nullptr);
}

TEST_F(HudRendererTest, theCanvasKeepsItsAspectCentredInTheDisplay) {
    addScene("Menu", menuScene(""));
    loadNow("Menu");
    struct Case {
        float width, height;
        float x, y, w, h; // the Play button in display points
    };
    // The canvas is the largest 16:9 area that fits, and the bars share what is left. At 1024 x
    // 768 it is 1024 x 576 with bars of 96, so y = 96 + 0.4 * 576 = 326.4. At 2100 x 720 it is
    // 1280 wide with bars of 410, so x = 410 + 0.4 * 1280 = 922.
    const Case cases[] = {
        {1280, 720, 512, 288, 256, 72},             // 16:9 fills the display
        {1024, 768, 409.6f, 326.4f, 204.8f, 57.6f}, // 4:3: bars above and below
        {2100, 720, 922, 288, 256, 72},             // wider: bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        hudFrame(0, 0, false, c.width, c.height);
        const auto* play = itemOf("Canvas/Play");
        ASSERT_NE(play, nullptr);
        EXPECT_NEAR(play->x, c.x, 0.01f);
        EXPECT_NEAR(play->y, c.y, 0.01f);
        EXPECT_NEAR(play->width, c.w, 0.01f);
        EXPECT_NEAR(play->height, c.h, 0.01f);
    }
}

TEST_F(HudRendererTest, elementsWithoutARectTakeTheirParentsPlaceOrAFreeSlot) {
    addScene("Demo", R"({"name": "Demo", "objects": [
        {"name": "Panel", "components": [{"type": "Image", "rect": [0.1, 0.1, 0.3, 0.2]}], "children": [
            {"name": "Caption", "components": [{"type": "TextLabel", "text": "Inside"}]}]},
        {"name": "Loose", "components": [{"type": "TextLabel", "text": "Hello"}]},
        {"name": "Also Loose", "components": [{"type": "Button", "label": "Show"}]}]})");
    loadNow("Demo");
    hudFrame(0, 0, false);
    const auto* caption = itemOf("Panel/Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->autoPlaced);
    // The panel's own rectangle: 0.1 * 1280 = 128 from the left and 0.3 * 1280 = 384 wide. Taking
    // a parent's place does not count as being placed automatically.
    EXPECT_NEAR(caption->x, 128, 0.01f);
    EXPECT_NEAR(caption->width, 384, 0.01f);
    const auto* loose = itemOf("Loose");
    const auto* alsoLoose = itemOf("Also Loose");
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(alsoLoose, nullptr);
    // The exact slots are left open. What matters is that each is big enough to use and stays on
    // the display.
    for (const auto* item : {loose, alsoLoose}) {
        EXPECT_TRUE(item->autoPlaced);
        EXPECT_GT(item->width, 100);
        EXPECT_GT(item->height, 30);
        EXPECT_GE(item->x, 0);
        EXPECT_LE(item->y + item->height, 720);
    }
    // Slots run downwards in scene order, so the second starts at or below the end of the first.
    EXPECT_GE(alsoLoose->y, loose->y + loose->height) << "each takes a slot of its own";
}

TEST_F(HudRendererTest, fadeGroupsMultiplyTheirAlphaDownTheTreeAndInactiveObjectsAreNotDrawn) {
    addScene("Faded", R"({"name": "Faded", "objects": [
        {"name": "Outer", "components": [{"type": "FadeGroup", "alpha": 0.5}], "children": [
            {"name": "Inner", "components": [{"type": "FadeGroup", "alpha": 0.5}], "children": [
                {"name": "Label", "components": [{"type": "TextLabel", "text": "a", "rect": [0, 0, 0.1, 0.1]}]}]},
            {"name": "Off", "components": [{"type": "FadeGroup", "alpha": 0}], "children": [
                {"name": "Label", "components": [{"type": "TextLabel", "text": "b", "rect": [0, 0, 0.1, 0.1]}]}]},
            {"name": "Hidden", "active": false, "components": [
                {"type": "TextLabel", "text": "c", "rect": [0, 0, 0.1, 0.1]}]}]}]})");
    loadNow("Faded");
    // Its alpha of 0 would hide the label; switched off, the group drops out of the product and
    // the outer 0.5 remains.
    component<FadeGroup>("Outer/Off").setEnabled(false);
    hudFrame(0, 0, false);
    ASSERT_NE(itemOf("Outer/Inner/Label"), nullptr);
    // Both groups above the label count: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(itemOf("Outer/Inner/Label")->alpha, 0.25f);
    ASSERT_NE(itemOf("Outer/Off/Label"), nullptr);
    EXPECT_FLOAT_EQ(itemOf("Outer/Off/Label")->alpha, 0.5f) << "a disabled fade group fades nothing";
    // Just the two labels: the groups themselves make no items, and the inactive object makes none
    // either.
    EXPECT_EQ(hud.lastItems().size(), 2u);
}

TEST_F(HudRendererTest, togglesFlipAndFieldsHandTheirTextOverWhenTheEditEnds) {
    addScene("Form", R"({"name": "Form", "objects": [
        {"name": "Done", "active": false},
        {"name": "Sound", "components": [{"type": "Toggle", "label": "Sound", "rect": [0.1, 0.1, 0.3, 0.1]}]},
        {"name": "Pin", "components": [{"type": "InputField", "rect": [0.1, 0.5, 0.3, 0.1],
            "onEndEdit": [{"target": "Done", "op": "SetActive", "arg": true}]}]}]})");
    loadNow("Form");
    // The toggle covers x 128 to 512 and y 72 to 144 at this display size, so the point is well
    // inside. The second click at the same spot turns it back off.
    clickAt(200, 100);
    EXPECT_TRUE(component<Toggle>("Sound").isOn);
    clickAt(200, 100);
    EXPECT_FALSE(component<Toggle>("Sound").isOn);

    // The click gives the field the keyboard focus, without which the typed characters would go
    // nowhere.
    clickAt(300, 400);
    // Characters are queued in ImGui and reach the field in the next frame, so a hudFrame() has to
    // follow.
    ImGui::GetIO().AddInputCharactersUTF8("1234");
    hudFrame(300, 400, false);
    EXPECT_EQ(component<InputField>("Pin").text, "") << "nothing is handed over while typing";
    EXPECT_EQ(engine.find("Done"), nullptr);
    // A click on empty canvas takes the focus away. That ends the edit: the text is handed to the
    // component and the onEndEdit actions run.
    clickAt(1000, 650);
    EXPECT_EQ(component<InputField>("Pin").text, "1234");
    EXPECT_NE(engine.find("Done"), nullptr);
}

TEST_F(HudRendererTest, anOverlayCoversTheHudUntilItsCloseControlIsClicked) {
    addScene("Menu", menuScene(""));
    loadNow("Menu");
    int closed = 0;
    // The callback counts its calls, so closing twice would be noticed as well as not closing.
    hud.setOverlay("A message", [&] { ++closed; });
    clickAt(640, 324);
    EXPECT_EQ(engine.find("Clicked"), nullptr) << "the overlay takes the pointer";
    // The close control inside the card: canvas (0.43, 0.72) to (0.57, 0.80).
    clickAt(640, 547);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hud.hasOverlay());
    // No settling is needed here: the pointer moves onto the button from the close control, and a
    // wait applies to a still pointer.
    clickAt(640, 324);
    EXPECT_NE(engine.find("Clicked"), nullptr);
}

TEST_F(HudRendererTest, aShownAdIsDrawnOverTheHudAndItsCloseControlClosesIt) {
    addScene("Menu", menuScene(""));
    loadNow("Menu");
    auto& video = engine.ensureSystem<VideoAdNetwork>();
    VideoAdNetwork::Behaviour b;
    // Without delays and with each request filled, the ad is ready after a few frames and nothing
    // here depends on chance.
    b.initSeconds = 0;
    b.loadSeconds = 0;
    b.fillRate = 1;
    video.setBehaviour(b);
    video.initialize("game", true);
    frames(3);
    ASSERT_TRUE(video.isReady("video"));
    std::string result;
    // The result is kept as its name, so a failed comparison prints a readable word. Until the
    // callback runs the string stays empty.
    video.show("video", [&](VideoAdNetwork::ShowResult r) { result = VideoAdNetwork::resultName(r); });
    frames(1);
    ASSERT_TRUE(video.shownAd().has_value());
    hudFrame(0, 0, false);
    bool covered = false;
    for (const auto& item : hud.lastItems()) {
        // Looks through the whole list, since the ad is known by the kind of its item and not by a
        // scene element.
        covered = covered || item.kind == HudRenderer::ItemKind::Overlay;
    }
    EXPECT_TRUE(covered);
    // Its close control comes 5 s in, as a real network's does; until then a click does nothing.
    clickAt(640, 547);
    EXPECT_TRUE(video.shownAd().has_value()) << "closed 0 s in";
    // 300 engine frames at 60 a second make the five seconds; the ad's time runs on engine frames,
    // not on HUD frames.
    frames(60 * 5);
    clickAt(640, 547);
    EXPECT_FALSE(video.shownAd().has_value());
    // One more engine frame before the result is read, so that it may be delivered on the
    // network's next update. An ad closed early counts as skipped.
    frames(1);
    EXPECT_EQ(result, VideoAdNetwork::resultName(VideoAdNetwork::ShowResult::Skipped));
}

// A HUD button at the top left and two open panels, completion over game over, each with a button where the
// other's lies: canvas (0.4, 0.4) to (0.6, 0.5).
std::string panelScene() {
    // "Paused" and "Completed" are inactive markers that show which button took a click. Both
    // panels start closed, and their buttons share one rectangle, so a press that went to the
    // wrong panel would leave "Completed" inactive.
    return R"({"name": "Panels", "objects": [
        {"name": "HUD", "children": [
            {"name": "Pause", "components": [{"type": "Button", "label": "II", "rect": [0.01, 0.02, 0.06, 0.09],
                "onClick": [{"target": "Paused", "op": "SetActive", "arg": true}]}]},
            {"name": "Hint", "components": [{"type": "TextLabel", "text": "Walk", "rect": [0.01, 0.93, 0.3, 0.05]}]}]},
        {"name": "Paused", "active": false},
        {"name": "Completed", "active": false},
        {"name": "Complete", "active": false, "components": [{"type": "ModalPanel", "order": 40}],
         "children": [{"name": "Next", "components": [{"type": "Button", "label": "Next", "rect": [0.4, 0.4, 0.2, 0.1],
            "onClick": [{"target": "Completed", "op": "SetActive", "arg": true}]}]}]},
        {"name": "Game Over", "active": false, "components": [{"type": "ModalPanel", "order": 30}],
         "children": [{"name": "Again", "components": [{"type": "Button", "label": "Again", "rect": [0.4, 0.4, 0.2, 0.1]}]}]}]})";
}

TEST_F(HudRendererTest, onlyTheOpenPanelOnTopIsDrawnAndNothingElseTakesThePointer) {
    addScene("Panels", panelScene());
    loadNow("Panels");
    hudFrame(0, 0, false);
    EXPECT_NE(itemOf("HUD/Pause"), nullptr);
    // The point lies off both HUD elements, so without a panel nothing there holds the pointer
    // back from the world.
    EXPECT_FALSE(hud.catchesPointerAt(640, 650)) << "with no panel open the world takes a press off the HUD";

    // The lower panel is opened first, yet the one with order 40 must win over order 30.
    object("Game Over").setActive(true);
    object("Complete").setActive(true);
    hudFrame(0, 0, false);
    EXPECT_NE(itemOf("Complete/Next"), nullptr);
    EXPECT_EQ(itemOf("Game Over/Again"), nullptr) << "the game-over panel waits under completion, unseen";
    EXPECT_EQ(itemOf("HUD/Pause"), nullptr) << "the HUD is hidden under a panel";
    EXPECT_EQ(itemOf("HUD/Hint"), nullptr);
    EXPECT_TRUE(hud.catchesPointerAt(640, 650)) << "no press reaches the world while a panel is open";
    // Lies on the Pause button, which is hidden now: a control that is not drawn must not take a
    // click either.
    clickAt(40, 40);
    EXPECT_EQ(engine.find("Paused"), nullptr);
    clickAt(640, 324);
    EXPECT_NE(engine.find("Completed"), nullptr);

    // The lower panel was open the whole time and needs no action of its own to appear.
    object("Complete").setActive(false);
    hudFrame(0, 0, false);
    EXPECT_NE(itemOf("Game Over/Again"), nullptr) << "the waiting panel comes up";
}

TEST_F(HudRendererTest, theAdsTextFitsItsCardAndItsCloseControlLiesInsideTheCardBelowTheText) {
    addScene("Menu", menuScene(""));
    loadNow("Menu");
    // Has a line long enough to need wrapping in a small box as well as explicit line breaks, so
    // the fitting has to deal with both.
    const std::string text = "Advertisement\nA rewarded video from the Placement ad network\nIt ends by itself in 15 s";
    hud.setOverlay(text, [] {});
    // The last two displays are 4:3, where the canvas is lower than the display. At 640 x 480 it
    // is just 640 x 360, the tightest fit of the three.
    for (const ImVec2 display : {ImVec2(1280, 720), ImVec2(800, 600), ImVec2(640, 480)}) {
        SCOPED_TRACE(std::to_string(display.x) + " x " + std::to_string(display.y));
        hudFrame(0, 0, false, display.x, display.y);
        // The boxes are read after hudFrame(), so they belong to this display size and not to the
        // one before.
        const auto card = hud.overlayCard();
        const auto box = hud.overlayText();
        const auto close = hud.overlayClose();
        const float size = HudRenderer::fittedTextSize(text, box.width, box.height);
        EXPECT_GE(size, 12.0f) << "readable";
        // Measures the text again with the font itself, wrapped at the box width, so the fitted
        // size is checked against real glyph widths. FLT_MAX leaves the line length without a
        // limit other than the wrapping.
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, box.width, text.c_str());
        EXPECT_LE(extent.x, box.width);
        EXPECT_LE(extent.y, box.height);
        EXPECT_GE(box.x, card.x);
        EXPECT_LE(box.x + box.width, card.x + card.width);
        EXPECT_GE(close.x, card.x);
        EXPECT_LE(close.x + close.width, card.x + card.width);
        // The control starts at or below the end of the text box, so the two cannot overlap
        // however the text wraps.
        EXPECT_GE(close.y, box.y + box.height);
        EXPECT_LE(close.y + close.height, card.y + card.height);
    }
}

TEST_F(HudRendererTest, theFrameTimeDisplayCoversNoControl) {
    addScene("Panels", panelScene());
    loadNow("Panels");
    // The display is off to begin with, so one call turns it on.
    hud.toggleFrameTime();
    for (const ImVec2 display : {ImVec2(1280, 720), ImVec2(800, 600)}) {
        hudFrame(0, 0, false, display.x, display.y);
        const auto& box = hud.frameTimeBox();
        // An empty box would overlap nothing and let the check below pass without proving
        // anything.
        EXPECT_GT(box.width, 100.0f);
        for (const auto& item : hud.lastItems()) {
            // Labels and other items that take no pointer may lie under the display; a control may
            // not.
            if (item.catchesPointer) {
                // Two boxes overlap when they do so on both axes. The comparisons are strict, so
                // boxes that merely share an edge do not count.
                const bool overlaps = box.x < item.x + item.width && box.x + box.width > item.x &&
                                      box.y < item.y + item.height && box.y + box.height > item.y;
                EXPECT_FALSE(overlaps) << "at " << item.x << ", " << item.y;
            }
        }
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.x + box.width, display.x);
    }
}

TEST_F(HudRendererTest, theTouchJoystickSetsTheWalkingAndDrivingAxesWhileHeld) {
    addScene("Menu", menuScene(""));
    loadNow("Menu");
    // Shows the stick whatever the input device, since the test has no touch screen.
    hud.setJoystickMode(HudRenderer::JoystickMode::Always);
    Input& input = engine.ensureSystem<Input>();
    // The stick's centre: canvas (0.12, 0.76); its radius 0.11 of the canvas height.
    const float cx = 0.12f * 1280, cy = 0.76f * 720, r = 0.11f * 720;
    hudFrame(cx, cy, false);
    // The press has to begin on the stick to take hold of it; the drag in the next frame then sets
    // the direction.
    hudFrame(cx, cy, true);
    // Moves by one radius right and one up, a length of 1.41 radii. The stick limits this to 1, so
    // each axis gets 1 / 1.41 = 0.707. Display y grows downwards, so cy - r is up and gives a
    // positive value. The walking pair and the driving pair receive the same numbers.
    hudFrame(cx + r, cy - r, true);
    EXPECT_NEAR(input.axis("Horizontal"), 0.707f, 0.01f);
    EXPECT_NEAR(input.axis("Vertical"), 0.707f, 0.01f);
    EXPECT_NEAR(input.axis("Steering"), 0.707f, 0.01f);
    EXPECT_NEAR(input.axis("Throttle"), 0.707f, 0.01f);
    // Letting go has to bring the axes back to zero, even with the pointer still off centre, or
    // the player would walk on.
    hudFrame(cx + r, cy - r, false);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_EQ(input.axis("Throttle"), 0);
    EXPECT_TRUE(hud.catchesPointerAt(cx, cy)) << "a press on the stick is no tap on the world";
}

} // namespace
} // namespace errands::testing
