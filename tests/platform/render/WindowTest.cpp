// The window's event pump, in-process: SDL's offscreen driver gives a real GL window without a display, and
// events pushed into SDL's queue arrive as the player's would.
#include "support/EngineFixture.h"

#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>

namespace errands::testing {
namespace {

class WindowTest : public EngineFixture {
protected:
    WindowTest() {
        // Offscreen whatever the environment has, so the test sees the same window everywhere.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        addScene("Menu", R"({"name": "Menu", "objects": [
            {"name": "Clicked", "active": false},
            {"name": "Play", "components": [{"type": "Button", "label": "Play", "rect": [0.4, 0.4, 0.2, 0.1],
                "onClick": [{"target": "Clicked", "op": "SetActive", "arg": true}]}]}]})");
        loadNow("Menu");
        WindowOptions options;
        options.allowOffscreen = true;
        options.vsync = false;
        opened = window.open(options);
    }
    ~WindowTest() override { window.close(); }

    void frame() {
        window.pumpEvents();
        engine.step(kFrame);
        window.draw(kFrame);
        window.present();
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        push(e);
    }
    static void mouse(int x, int y, bool down) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
        e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    Window window{engine};
    bool opened = false;
};

TEST_F(WindowTest, keysReachTheEngineAsItsKeysAxesAndJump) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    key(SDLK_w, true);
    key(SDLK_LEFT, true);
    key(SDLK_SPACE, true);
    frame();
    EXPECT_EQ(input.axis("Vertical"), 1);
    EXPECT_EQ(input.axis("Throttle"), 1);
    EXPECT_EQ(input.axis("Horizontal"), -1);
    EXPECT_TRUE(input.buttonPressed("Jump"));
    key(SDLK_w, false);
    key(SDLK_LEFT, false);
    key(SDLK_SPACE, false);
    key(SDLK_ESCAPE, true);
    key(SDLK_1, true);
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0);
    EXPECT_FALSE(input.buttonHeld("Jump"));
    EXPECT_TRUE(input.keyPressed(Key::Escape));
    EXPECT_TRUE(input.keyPressed(Key::Alpha1));

    EXPECT_FALSE(window.hud().frameTimeShown());
    key(SDLK_F3, true);
    frame();
    EXPECT_TRUE(window.hud().frameTimeShown());
}

TEST_F(WindowTest, gameControllersDriveTheSameAxesAndButtons) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32767; // pushed forwards
    push(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 2000; // resting a little off centre
    push(e);
    e = {};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(e);
    e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    push(e);
    frame();
    EXPECT_EQ(input.axis("Vertical"), 1);
    EXPECT_EQ(input.axis("Throttle"), 1);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_TRUE(input.buttonPressed("Jump"));
    EXPECT_TRUE(input.keyPressed(Key::Escape));
}

TEST_F(WindowTest, aClickOnAButtonClicksItAndAClickOnTheWorldIsThePointer) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    frame();
    // Play covers (512, 288) to (768, 360) of the 1280 x 720 window.
    mouse(640, 324, true);
    frame();
    mouse(640, 324, false);
    frame();
    frame();
    EXPECT_NE(engine.find("Clicked"), nullptr);
    EXPECT_FALSE(input.pointerHeld()) << "a press on the HUD is not the world's";

    mouse(320, 540, true);
    frame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 0.75f);
    mouse(320, 540, false);
    frame();
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(WindowTest, theFirstFingerIsThePointerAndATouchBringsTheJoystickWhenSomethingCanBeSteered) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.8f;
    e.tfinger.y = 0.2f;
    push(e);
    e.tfinger.fingerId = 8;
    e.tfinger.x = 0.1f;
    push(e);
    frame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, 0.8f);
    e.type = SDL_FINGERUP;
    push(e); // finger 8: not the pointer
    frame();
    EXPECT_TRUE(input.pointerHeld());
    e.tfinger.fingerId = 7;
    push(e);
    frame();
    EXPECT_FALSE(input.pointerHeld());
    for (const auto& item : window.hud().lastItems()) {
        EXPECT_NE(item.kind, HudRenderer::ItemKind::Joystick) << "nothing to steer in a menu";
    }
}

TEST_F(WindowTest, oneFingerHoldsTheStickWhileAnotherTapsAButton) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    window.hud().setJoystickMode(HudRenderer::JoystickMode::Always);
    frame();
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    // The stick's centre is (0.12, 0.76) of the window; its radius 0.11 of the height. Pushed full up.
    finger(SDL_FINGERDOWN, 1, 0.12f, 0.76f);
    finger(SDL_FINGERMOTION, 1, 0.12f, 0.65f);
    frame();
    EXPECT_NEAR(input.axis("Vertical"), 1, 0.01f);
    EXPECT_NEAR(input.axis("Horizontal"), 0, 0.01f);

    // A quick tap on Play, down and up between two frames.
    finger(SDL_FINGERDOWN, 2, 0.5f, 0.45f);
    finger(SDL_FINGERUP, 2, 0.5f, 0.45f);
    frame();
    frame();
    frame();
    ASSERT_NE(engine.find("Clicked"), nullptr) << "the second finger's tap did not click Play";
    EXPECT_NEAR(input.axis("Vertical"), 1, 0.01f) << "the tap let go of the stick";

    finger(SDL_FINGERUP, 1, 0.12f, 0.65f);
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0);
}

TEST_F(WindowTest, closingTheWindowQuitsThroughTheDevice) {
    ASSERT_TRUE(opened);
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    frame();
    EXPECT_TRUE(engine.device().quitRequested());
}

} // namespace
} // namespace errands::testing
