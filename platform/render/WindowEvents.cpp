/*
 * Translates SDL events into calls on the engine's Input, its device and the HUD.
 * Window::pumpEvents() passes each event to handle(), which finds the handler by type; mouse and
 * touch handlers also keep the pointer's state here. feedImGui() later copies that state into Dear
 * ImGui, once a frame. A press reaches the world only through press(), which asks the HUD first,
 * and release() ends only a press that got through.
 */
#include "platform/render/WindowEvents.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

namespace errands {

namespace {

// A row of a lookup table: an SDL code and the engine key it stands for.
template <class From> struct KeyFrom {
    From from;
    Key key;
};

// Keycodes, not scancodes, so the letters follow the player's keyboard layout. Several codes may
// share a key: the keypad's digits count as the digit row, and Android's Back (SDLK_AC_BACK) as
// Escape.
constexpr KeyFrom<SDL_Keycode> kKeys[] = {
    {SDLK_w, Key::W},
    {SDLK_a, Key::A},
    {SDLK_s, Key::S},
    {SDLK_d, Key::D},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_SPACE, Key::Space},
    {SDLK_q, Key::Q},
    {SDLK_e, Key::E},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_AC_BACK, Key::Escape},
    {SDLK_1, Key::Alpha1},
    {SDLK_0, Key::Alpha0},
    {SDLK_2, Key::Alpha2},
    {SDLK_3, Key::Alpha3},
    {SDLK_4, Key::Alpha4},
    {SDLK_5, Key::Alpha5},
    {SDLK_6, Key::Alpha6},
    {SDLK_7, Key::Alpha7},
    {SDLK_8, Key::Alpha8},
    {SDLK_9, Key::Alpha9},
    {SDLK_KP_0, Key::Alpha0},
    {SDLK_KP_1, Key::Alpha1},
    {SDLK_KP_2, Key::Alpha2},
    {SDLK_KP_3, Key::Alpha3},
    {SDLK_KP_4, Key::Alpha4},
    {SDLK_KP_5, Key::Alpha5},
    {SDLK_KP_6, Key::Alpha6},
    {SDLK_KP_7, Key::Alpha7},
    {SDLK_KP_8, Key::Alpha8},
    {SDLK_KP_9, Key::Alpha9},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
};

// Button A is left out because onControllerButton() turns it into the "Jump" button, not a key.
constexpr KeyFrom<Uint8> kControllerKeys[] = {
    {SDL_CONTROLLER_BUTTON_B, Key::Escape},       {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
};

// The first matching row wins; a code in no row gives nullopt, which the callers ignore.
template <class From, std::size_t N> std::optional<Key> keyOf(const KeyFrom<From> (&table)[N], From from) {
    for (const auto& entry : table) {
        if (entry.from == from) {
            return entry.key;
        }
    }
    return std::nullopt;
}

// A stick's axis and the engine's axes it drives; `sign` -1 where the stick's y grows downwards and forwards is up.
struct StickAxis {
    Uint8 axis;
    // An unused second slot is nullptr, which onControllerAxis() skips.
    const char* names[2];
    float sign;
};

constexpr StickAxis kStickAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, {"Horizontal", "Steering"}, 1},
    {SDL_CONTROLLER_AXIS_LEFTY, {"Vertical", "Throttle"}, -1},
    {SDL_CONTROLLER_AXIS_RIGHTX, {"CameraTurn", nullptr}, 1},
};

// A stick at rest reads a little off centre.
float stickValue(Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    constexpr float dead = 0.15f;
    if (std::abs(v) < dead) {
        return 0;
    }
    // Rescaled so the value grows from 0 at the edge of the dead zone instead of jumping to 0.15,
    // and still reaches 1: raw 16384 is about 0.5 and becomes 0.35 / 0.85, about 0.41.
    return (v - std::copysign(dead, v)) / (1 - dead);
}

} // namespace

// Keeps references and the bare window pointer, so all three must outlive this object;
// Window::close() resets it before the HUD and the SDL window.
WindowEvents::WindowEvents(Engine& engine, HudRenderer& hud, SDL_Window* window)
    : engine_(engine), hud_(hud), window_(window) {}

void WindowEvents::handle(const SDL_Event& event) {
    struct Route {
        Uint32 type;
        void (WindowEvents::*handler)(const SDL_Event&);
    };
    // Down and up events share a handler, which tells them apart by the event's type. Types
    // without a row are dropped.
    static constexpr Route kRoutes[] = {
        {SDL_QUIT, &WindowEvents::onQuit},
        {SDL_KEYDOWN, &WindowEvents::onKey},
        {SDL_KEYUP, &WindowEvents::onKey},
        {SDL_MOUSEMOTION, &WindowEvents::onMouseMotion},
        {SDL_MOUSEBUTTONDOWN, &WindowEvents::onMouseButton},
        {SDL_MOUSEBUTTONUP, &WindowEvents::onMouseButton},
        {SDL_WINDOWEVENT, &WindowEvents::onWindow},
        {SDL_FINGERDOWN, &WindowEvents::onFingerDown},
        {SDL_FINGERMOTION, &WindowEvents::onFingerMotion},
        {SDL_FINGERUP, &WindowEvents::onFingerUp},
        {SDL_CONTROLLERDEVICEADDED, &WindowEvents::onControllerAdded},
        {SDL_CONTROLLERDEVICEREMOVED, &WindowEvents::onControllerRemoved},
        {SDL_CONTROLLERAXISMOTION, &WindowEvents::onControllerAxis},
        {SDL_CONTROLLERBUTTONDOWN, &WindowEvents::onControllerButton},
        {SDL_CONTROLLERBUTTONUP, &WindowEvents::onControllerButton},
    };
    for (const Route& route : kRoutes) {
        if (route.type == event.type) {
            (this->*route.handler)(event);
            return;
        }
    }
}

// Must run after the SDL backend's NewFrame, which writes the mouse state itself, and before
// ImGui::NewFrame(), which reads it.
void WindowEvents::feedImGui() {
    ImGuiIO& io = ImGui::GetIO();
    // The SDL backend only follows the pointer while the window has the keyboard; the mouse's own events say
    // where it is all the same (an unfocused window under the pointer, an offscreen window).
    if (mouseInside_ && io.MousePos.x <= -FLT_MAX / 2) {
        // A position near -FLT_MAX is how Dear ImGui marks a missing mouse.
        io.MousePos = ImVec2(lastMouseX_, lastMouseY_);
    }
    // A tap that starts and ends between two frames would go unseen, so it is spread over two: the
    // first frame reports the button down because of hudFingerTapped_ and keeps hudFingerLifted_,
    // the second reports it up at the same place and clears it. After that the mouse has the
    // pointer again.
    if (hudFinger_ >= 0 || hudFingerTapped_ || hudFingerLifted_) {
        io.MousePos = ImVec2(hudFingerX_, hudFingerY_);
        io.MouseDown[ImGuiMouseButton_Left] = hudFingerDown_ || hudFingerTapped_;
        hudFingerLifted_ = hudFingerLifted_ && hudFingerTapped_;
        hudFingerTapped_ = false;
    }
}

void WindowEvents::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Runs at the start and again for every controller added, so those already open are
        // skipped: SDL counts opens, and a second one would need a second close.
        if (SDL_IsGameController(i) && !SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                const char* name = SDL_GameControllerName(c);
                Log::info(std::string("window: game controller \"") + (name ? name : "unnamed") + "\"");
            }
        }
    }
}

// No handles are kept; the open ones are found again by instance id. Call it while SDL's
// controller subsystem still runs.
void WindowEvents::closeControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
                SDL_GameControllerClose(c);
            }
        }
    }
}

Input& WindowEvents::input() {
    return engine_.ensureSystem<Input>();
}

// In window units, as the mouse events are, which on a high-DPI display differ from the drawable's
// pixels.
Vec2 WindowEvents::windowSize() const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// From window units to fractions of the window: x 320 in a width of 1280 is 0.25. The floor of 1
// avoids dividing by zero.
Vec2 WindowEvents::viewport(float x, float y) const {
    const Vec2 size = windowSize();
    return Vec2{x / std::max(size.x, 1.0f), y / std::max(size.y, 1.0f)};
}

// A press on the HUD is kept from the world, and so is a second one while the first is held.
void WindowEvents::press(float x, float y) {
    if (!hud_.catchesPointerAt(x, y) && !pointerDown_) {
        pointerDown_ = true;
        input().pressPointer();
    }
}

// Does nothing for a press the HUD caught. One begun in the world is released even when it ends
// over the HUD.
void WindowEvents::release() {
    if (pointerDown_) {
        pointerDown_ = false;
        input().releasePointer();
    }
}

void WindowEvents::onQuit(const SDL_Event&) {
    engine_.device().quit();
}

void WindowEvents::onKey(const SDL_Event& e) {
    // Auto-repeat would make a held F11 flip full screen back and forth.
    if (e.key.repeat) {
        return;
    }
    const bool down = e.type == SDL_KEYDOWN;
    if (down && e.key.keysym.sym == SDLK_F3) {
        hud_.toggleFrameTime();
        return;
    }
    if (down && e.key.keysym.sym == SDLK_F11) {
        engine_.device().setFullScreen(!engine_.device().fullScreen());
        return;
    }
    const auto key = keyOf(kKeys, e.key.keysym.sym);
    if (!key) {
        return;
    }
    input().noteDevice(InputDevice::Keyboard);
    // Releases pass even while a text field has the keyboard, so a key held when the field took
    // over does not stay down.
    if (!down) {
        input().releaseKey(*key);
    } else if (!ImGui::GetIO().WantTextInput) {
        // Typing into a field moves nobody.
        input().pressKey(*key);
    }
}

void WindowEvents::onMouseMotion(const SDL_Event& e) {
    lastMouseX_ = static_cast<float>(e.motion.x);
    lastMouseY_ = static_cast<float>(e.motion.y);
    mouseInside_ = true;
    // The pointer position from touches is set by the finger handlers, not by SDL's emulated
    // mouse.
    if (e.motion.which != SDL_TOUCH_MOUSEID) {
        input().setPointerPosition(viewport(lastMouseX_, lastMouseY_));
    }
}

void WindowEvents::onMouseButton(const SDL_Event& e) {
    lastMouseX_ = static_cast<float>(e.button.x);
    lastMouseY_ = static_cast<float>(e.button.y);
    mouseInside_ = true;
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
        return;
    }
    input().noteDevice(InputDevice::Keyboard);
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        // Set before the press, so the press falls where the click was even if no motion event
        // came first.
        input().setPointerPosition(viewport(lastMouseX_, lastMouseY_));
        press(lastMouseX_, lastMouseY_);
    } else {
        release();
    }
}

void WindowEvents::onWindow(const SDL_Event& e) {
    if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        // Stops feedImGui() from putting the pointer back at its last place in the window.
        mouseInside_ = false;
    }
    // In the browser a hidden tab comes as the window hidden, and leaving the page as the focus lost.
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
        e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        engine_.device().noteAway();
    }
}

// The first finger down is the pointer until it lifts.
void WindowEvents::onFingerDown(const SDL_Event& e) {
    hud_.noteTouch();
    input().noteDevice(InputDevice::Touch);
    const auto id = static_cast<long long>(e.tfinger.fingerId);
    const Vec2 size = windowSize();
    const float x = e.tfinger.x * size.x;
    const float y = e.tfinger.y * size.y;
    // A finger can have two roles: joystick or HUD pointer, and also the world's pointer if it is
    // the first. With one finger on the stick and a second elsewhere, the first is stickFinger_
    // and primaryFinger_, the second hudFinger_. An id of -1 means the role is free.
    if (stickFinger_ < 0 && hud_.joystickAt(x, y)) {
        stickFinger_ = id;
        hud_.holdJoystick(x, y);
    } else if (hudFinger_ < 0) {
        hudFinger_ = id;
        hudFingerX_ = x;
        hudFingerY_ = y;
        hudFingerDown_ = true;
        // Remembers the touch until the next feedImGui(), even if the finger is up by then.
        hudFingerTapped_ = true;
    }
    if (primaryFinger_ < 0) {
        primaryFinger_ = id;
        // SDL gives finger positions as fractions of the window already, so viewport() is not
        // needed.
        input().setPointerPosition({e.tfinger.x, e.tfinger.y});
        press(x, y);
    }
}

void WindowEvents::onFingerMotion(const SDL_Event& e) {
    const auto id = static_cast<long long>(e.tfinger.fingerId);
    const Vec2 size = windowSize();
    const float x = e.tfinger.x * size.x;
    const float y = e.tfinger.y * size.y;
    if (id == stickFinger_) {
        hud_.holdJoystick(x, y);
    } else if (id == hudFinger_) {
        hudFingerX_ = x;
        hudFingerY_ = y;
    }
    if (id == primaryFinger_) {
        input().setPointerPosition({e.tfinger.x, e.tfinger.y});
    }
}

void WindowEvents::onFingerUp(const SDL_Event& e) {
    const auto id = static_cast<long long>(e.tfinger.fingerId);
    if (id == stickFinger_) {
        stickFinger_ = -1;
        hud_.releaseJoystick();
    } else if (id == hudFinger_) {
        hudFinger_ = -1;
        hudFingerDown_ = false;
        // The last position is kept, so feedImGui() can report the release where the finger left.
        hudFingerLifted_ = true;
    }
    if (id == primaryFinger_) {
        // Another finger still down does not inherit the role; the next one to touch takes it.
        primaryFinger_ = -1;
        release();
    }
}

void WindowEvents::onControllerAdded(const SDL_Event&) {
    // The added event carries a device index, but a scan of all devices finds the new one without
    // it.
    openControllers();
}

void WindowEvents::onControllerRemoved(const SDL_Event& e) {
    // Here `which` is an instance id, unlike in the added event; a device never opened gives null.
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        SDL_GameControllerClose(c);
    }
}

void WindowEvents::onControllerAxis(const SDL_Event& e) {
    for (const StickAxis& stick : kStickAxes) {
        if (stick.axis != e.caxis.axis) {
            continue;
        }
        const float value = stickValue(e.caxis.value);
        // Only a stick outside its dead zone marks the pad as the device in use, so drift does
        // not. The zero is still passed on below, or the axis would keep its last value.
        if (value != 0) {
            input().noteDevice(InputDevice::Pad);
        }
        for (const char* name : stick.names) {
            if (name) {
                // The left stick pushed fully up reads about -1, which the sign turns into +1 for
                // "Vertical" and "Throttle".
                input().setAxis(name, stick.sign * value);
            }
        }
    }
}

void WindowEvents::onControllerButton(const SDL_Event& e) {
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    // Noted for every button, even one that maps to nothing below.
    input().noteDevice(InputDevice::Pad);
    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        down ? input().pressButton("Jump") : input().releaseButton("Jump");
    } else if (const auto key = keyOf(kControllerKeys, e.cbutton.button)) {
        down ? input().pressKey(*key) : input().releaseKey(*key);
    }
}

} // namespace errands
