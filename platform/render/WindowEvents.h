#pragma once

#include "platform/input/Input.h"

struct SDL_Window;
union SDL_Event;

namespace errands {

class Engine;
class HudRenderer;
class Input;

// SDL's events, by tables of their own, into the engine's Input and the HUD.
//
// W/A/S/D, the arrows, Q/E, space, Escape (and the device's back key) and 1 are the engine's keys; F3 shows the
// frame time and F11 switches full screen. The mouse and the first finger on a touch screen are the primary
// pointer (viewport 0..1 of the window), except where the HUD takes them. For the HUD, a finger that lands on the
// touch stick holds it, and the first other finger is the HUD's mouse, so one can walk and tap a button at once.
// Game controllers give the left stick to "Horizontal" / "Vertical" and "Steering" / "Throttle", the right stick's
// x to "CameraTurn", A to "Jump", B and Back to Escape and the d-pad to the arrows. Closing the window quits
// through the device.
class WindowEvents {
public:
    WindowEvents(Engine& engine, HudRenderer& hud, SDL_Window* window);

    void handle(const SDL_Event& event);
    // Before the HUD's ImGui frame: where the mouse is when SDL's ImGui backend does not follow it, and the HUD's
    // finger as ImGui's mouse (pressed for at least one frame however short the tap, released where it lifted).
    void feedImGui();

    // Opens every game controller not open yet; closes them all.
    static void openControllers();
    static void closeControllers();

private:
    void onQuit(const SDL_Event& e);
    void onKey(const SDL_Event& e);
    void onMouseMotion(const SDL_Event& e);
    void onMouseButton(const SDL_Event& e);
    void onWindow(const SDL_Event& e);
    void onFingerDown(const SDL_Event& e);
    void onFingerMotion(const SDL_Event& e);
    void onFingerUp(const SDL_Event& e);
    void onControllerAdded(const SDL_Event& e);
    void onControllerRemoved(const SDL_Event& e);
    void onControllerAxis(const SDL_Event& e);
    void onControllerButton(const SDL_Event& e);

    Input& input();
    // Window points to viewport 0..1; the window's size in points.
    Vec2 viewport(float x, float y) const;
    Vec2 windowSize() const;
    // A press on the HUD is the HUD's; only presses on the world reach the engine's pointer.
    void press(float x, float y);
    void release();

    Engine& engine_;
    HudRenderer& hud_;
    SDL_Window* window_;
    bool pointerDown_ = false;
    bool mouseInside_ = false;
    float lastMouseX_ = 0, lastMouseY_ = 0;
    long long primaryFinger_ = -1;
    // Fingers on the HUD: the one holding the touch stick, and the one that is the HUD's mouse.
    long long stickFinger_ = -1;
    long long hudFinger_ = -1;
    float hudFingerX_ = 0, hudFingerY_ = 0;
    bool hudFingerDown_ = false;
    bool hudFingerTapped_ = false;
    bool hudFingerLifted_ = false;
};

} // namespace errands
