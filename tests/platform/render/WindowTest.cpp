// The window's event pump, in-process: SDL's offscreen driver gives a real GL window without a display, and
// events pushed into SDL's queue arrive as the player's would.
#include "support/EngineFixture.h"

#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/Window.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program. startServer() hands it to posix_spawnp,
// so the shell and the Xvfb it turns into inherit this process's variables.
extern char** environ;

namespace errands::testing {
namespace {

// Opens one window on a small menu scene for each test. Tests push SDL events, call frame() so
// that the window pumps them, then read the engine's systems.
class WindowTest : public EngineFixture {
protected:
    // The order matters: SDL picks its video driver from the environment when its video starts, so
    // the variables must be set before window.open(), and the scene is loaded before the first
    // frame is drawn.
    WindowTest() {
        // Offscreen whatever the environment has, so the test sees the same window everywhere.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Clicked starts inactive and only Play's onClick switches it on, so the tests take a
        // non-null find("Clicked") as proof of a click. The rect is left, top, width and height as
        // fractions of the window.
        addScene("Menu", R"({"name": "Menu", "objects": [
            {"name": "Clicked", "active": false},
            {"name": "Play", "components": [{"type": "Button", "label": "Play", "rect": [0.4, 0.4, 0.2, 0.1],
                "onClick": [{"target": "Clicked", "op": "SetActive", "arg": true}]}]}]})");
        loadNow("Menu");
        WindowOptions options;
        options.allowOffscreen = true;
        options.vsync = false;
        // The result is kept, not asserted here, because googletest's fatal assertions cannot be
        // used in a constructor. Each test therefore begins with ASSERT_TRUE(opened).
        opened = window.open(options);
    }
    ~WindowTest() override { window.close(); }

    // One turn of the main loop. Events are pumped before the step so that the step already sees
    // them, and drawing comes last so that the HUD shows the state the step left.
    void frame() {
        window.pumpEvents();
        engine.step(kFrame);
        window.draw(kFrame);
        window.present();
    }
    // SDL copies the event into its queue, so callers may change and push the same SDL_Event
    // again.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // Fills both the key code and the scancode, so the event is complete whichever of the two its
    // reader looks at.
    static void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        push(e);
    }
    // Sends a motion to the point first and the button second, as a real mouse would, so the
    // pointer is already in place when the press or release arrives. Coordinates are window
    // pixels.
    static void mouse(int x, int y, bool down) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
        // SDL_Event is a union: the motion's fields share memory with the button's, so it is
        // cleared before being filled as another type.
        e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    // The engine belongs to the base class, so it is built before the window that refers to it and
    // destroyed after it.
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
    // W drives two axes at once, Vertical and Throttle, while the left arrow gives the negative
    // end of Horizontal.
    EXPECT_EQ(input.axis("Vertical"), 1);
    EXPECT_EQ(input.axis("Throttle"), 1);
    EXPECT_EQ(input.axis("Horizontal"), -1);
    EXPECT_TRUE(input.buttonPressed("Jump"));
    // Releases and new presses share one pump, so this frame must both let go of the old keys and
    // report the new ones.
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
    // The display was off just above, so one F3 press has to turn it on.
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
    // 2000 of 32767 is about 6 percent of the stick's travel. It must read as exactly 0 below, or
    // a worn stick would steer by itself.
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 2000; // resting a little off centre
    push(e);
    // Cleared because the axis fields overlap the button's in the union.
    e = {};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(e);
    e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    push(e);
    frame();
    // SDL counts a stick's Y downwards, so the full negative value means forwards and comes out as
    // +1.
    EXPECT_EQ(input.axis("Vertical"), 1);
    EXPECT_EQ(input.axis("Throttle"), 1);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_TRUE(input.buttonPressed("Jump"));
    // Button B arrives as the Escape key, so code that listens for Escape needs no controller case
    // of its own.
    EXPECT_TRUE(input.keyPressed(Key::Escape));
}

TEST_F(WindowTest, aClickOnAButtonClicksItAndAClickOnTheWorldIsThePointer) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    // The HUD is drawn once before the press, so the button has been on screen by the time the
    // click is pumped.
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
    // Pointer positions are fractions of the window measured from the top left: 320 / 1280 = 0.25
    // and 540 / 720 = 0.75.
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
    // Finger 7 lands first and so becomes the pointer. Touch coordinates are already fractions of
    // the window, so no pixels are involved.
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.8f;
    e.tfinger.y = 0.2f;
    push(e);
    // The rest of the event is kept, so finger 8 lands at (0.1, 0.2). The pointer must stay at
    // finger 7's 0.8.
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
    // Both touches have been seen by now, so a missing joystick is due to the scene and not to the
    // lack of a touch.
    for (const auto& item : window.hud().lastItems()) {
        EXPECT_NE(item.kind, HudRenderer::ItemKind::Joystick) << "nothing to steer in a menu";
    }
}

TEST_F(WindowTest, oneFingerHoldsTheStickWhileAnotherTapsAButton) {
    ASSERT_TRUE(opened);
    Input& input = engine.ensureSystem<Input>();
    // The menu has nothing to steer, so the stick would not appear by itself. Always forces it on.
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
    // The finger moves up by 0.76 - 0.65 = 0.11 of the height, exactly the stick's radius, so
    // Vertical reaches 1 while Horizontal stays at 0.
    finger(SDL_FINGERMOTION, 1, 0.12f, 0.65f);
    frame();
    EXPECT_NEAR(input.axis("Vertical"), 1, 0.01f);
    EXPECT_NEAR(input.axis("Horizontal"), 0, 0.01f);

    // A quick tap on Play, down and up between two frames.
    finger(SDL_FINGERDOWN, 2, 0.5f, 0.45f);
    // The point is the middle of Play: 0.5 x 1280 = 640 and 0.45 x 720 = 324. Down and up come in
    // the same pump, so a reader that looked only at the state after pumping would miss the tap.
    finger(SDL_FINGERUP, 2, 0.5f, 0.45f);
    frame();
    frame();
    frame();
    ASSERT_NE(engine.find("Clicked"), nullptr) << "the second finger's tap did not click Play";
    // Finger 1 has sent nothing since its push, so the stick has to hold its value across frames
    // without new events.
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
    // The close event becomes a request on the device, which the test can read after the frame has
    // finished.
    EXPECT_TRUE(engine.device().quitRequested());
}

TEST_F(WindowTest, losingTheFocusOrBeingMinimisedOrHiddenIsATimeAwayAndGainingItIsNot) {
    ASSERT_TRUE(opened);
    const struct {
        Uint8 event;
        // The total since the test began, not the change made by this one event. Lost, minimised
        // and hidden add one each; gained, restored and shown leave it as it was.
        std::uint64_t away;
    } cases[] = {{SDL_WINDOWEVENT_FOCUS_GAINED, 0}, {SDL_WINDOWEVENT_FOCUS_LOST, 1}, {SDL_WINDOWEVENT_MINIMIZED, 2},
                 {SDL_WINDOWEVENT_RESTORED, 2},     {SDL_WINDOWEVENT_HIDDEN, 3},     {SDL_WINDOWEVENT_SHOWN, 3}};
    // Counted from here, so whatever opening the window may have added does not matter.
    const auto before = engine.device().timesAway();
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        // Window events carry the id of their window. The window under test owns the current GL
        // context, which is how its id is found.
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        push(e);
        frame();
        EXPECT_EQ(engine.device().timesAway() - before, c.away) << "window event " << int(c.event);
    }
}

TEST_F(WindowTest, everyChangeOfTheWindowsSizeReachesTheScreenAndThePlacementNetwork) {
    ASSERT_TRUE(opened);
    int calls = 0;
    // Added after the constructor opened the window, so the report of the first size is not
    // counted.
    engine.screen().layoutChanged.addListener([&] { ++calls; });
    auto& network = engine.ensureSystem<PlacementAdNetwork>();
    frame();
    EXPECT_EQ(engine.screen().width(), 1280);
    EXPECT_EQ(engine.screen().height(), 720);
    EXPECT_EQ(network.screenOrientation(), PlacementAdNetwork::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(calls, 0) << "reported when it opened, before the listener came";
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    // The real window is resized instead of an event being pushed, so SDL's own size change is
    // what frame() has to pass on. 400 x 700 is taller than wide, hence Portrait below.
    SDL_SetWindowSize(sdl, 400, 700);
    frame();
    EXPECT_EQ(engine.screen().width(), 400);
    EXPECT_EQ(engine.screen().height(), 700);
    EXPECT_EQ(network.screenOrientation(), PlacementAdNetwork::ScreenOrientation::Portrait);
    // Width and height both changed, yet the listener hears of it once.
    EXPECT_EQ(calls, 1);
    frame();
    EXPECT_EQ(calls, 1) << "only changes are reported";
}

// The real X11 path on a private Xvfb: a display that is not ready yet is waited for, not mistaken for none.
class WindowDisplayTest : public EngineFixture {
protected:
    // Saves and then replaces the environment, picks a free display number and points DISPLAY at
    // it. No server is started here; each test decides if and when.
    WindowDisplayTest() {
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) {
            savedDriver = v;
        }
        if (const char* v = std::getenv("DISPLAY")) {
            savedDisplay = v;
        }
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A display number no other server holds (a stale lock file counts as held).
        for (int n = 150 + static_cast<int>(::getpid() % 200);; ++n) {
            // An X server for display n conventionally holds this lock file and the socket below.
            // The search starts at a number taken from the process id, so parallel runs seldom
            // meet: process 1234 starts at 150 + 34 = 184.
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (!std::filesystem::exists(lock) && !std::filesystem::exists(socket)) {
                display = ":" + std::to_string(n);
                break;
            }
        }
        ::setenv("DISPLAY", display.c_str(), 1);
        options.vsync = false;
        options.width = 320;
        options.height = 240;
    }
    ~WindowDisplayTest() override {
        // Closed before the server is stopped, because Xlib ends the whole process by default when
        // its connection breaks.
        window.close();
        // 0 means that no server was started, and kill() with 0 would signal this process's whole
        // group. After the signal, waitpid collects the child so that no zombie is left.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        savedDisplay ? ::setenv("DISPLAY", savedDisplay->c_str(), 1) : ::unsetenv("DISPLAY");
        if (savedDriver) {
            ::setenv("SDL_VIDEODRIVER", savedDriver->c_str(), 1);
        }
    }
    // A skip in SetUp keeps the test body from running. The shell's command -v returns non-zero
    // when Xvfb is not on the path.
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/test installs it)";
        }
    }

    // Starts Xvfb on the test's display after `delay` (the shell becomes the server, so its id is the server's).
    void startServer(std::chrono::milliseconds delay) {
        // The delay is written in seconds: 400 ms becomes "sleep 0.400000". The exec replaces the
        // shell, so the signal in the destructor reaches Xvfb itself.
        const std::string command = "sleep " + std::to_string(delay.count() / 1000.0) + "; exec Xvfb " + display +
                                    " -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1";
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        // Writes the child's id to server, which the destructor needs. The cast is there because
        // posix_spawnp takes pointers to non-const char.
        ASSERT_EQ(::posix_spawnp(&server, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    }
    // SDL returns null while no video driver is running, and a std::string must not be built from
    // null.
    static std::string driver() {
        const char* d = SDL_GetCurrentVideoDriver();
        return d ? d : "";
    }

    Window window{engine};
    WindowOptions options;
    std::string display;
    pid_t server = 0;
    // Empty means that the variable was not set, which differs from set to an empty text: the
    // destructor unsets DISPLAY in the first case and restores the text in the second.
    std::optional<std::string> savedDriver, savedDisplay;
};

TEST_F(WindowDisplayTest, aServerStillStartingIsWaitedFor) {
    startServer(std::chrono::milliseconds(400));
    ASSERT_TRUE(window.open(options)) << ::testing::PrintToString(errors());
    EXPECT_EQ(driver(), "x11");
    // A wait that ends well must leave no error behind.
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(WindowDisplayTest, aServerResettingAfterItsLastClientLeftIsWaitedFor) {
    startServer(std::chrono::milliseconds(0));
    // Each close leaves the server without clients, so it resets while the next open knocks.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(window.open(options)) << "open " << i << ": " << ::testing::PrintToString(errors());
        EXPECT_EQ(driver(), "x11") << "open " << i;
        window.close();
    }
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(WindowDisplayTest, aDisplayThatNeverAnswersIsGivenUpAfterTwoSecondsAndTheErrorSaysSo) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(window.open(options));
    const auto waited = std::chrono::steady_clock::now() - started;
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(waited, std::chrono::seconds(2));
    ASSERT_EQ(errors().size(), 1u) << ::testing::PrintToString(errors());
    EXPECT_NE(errors()[0].find("display \"" + display + "\" did not answer within 2.0 s"), std::string::npos)
        << errors()[0];
    // The number of tries depends on timing, so only the text after it is compared.
    EXPECT_NE(errors()[0].find(" tries)"), std::string::npos) << errors()[0];
    EXPECT_FALSE(window.isOpen());
}

} // namespace
} // namespace errands::testing
