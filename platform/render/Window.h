#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace errands {

class Engine;
class HudRenderer;
class SceneRenderer;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // Wait for the display's refresh on present(); off to measure.
    bool vsync = true;
    std::string title = "Family Errands";
    // Without a display SDL can still draw into an invisible offscreen surface (EGL): good for screenshots only.
    bool allowOffscreen = false;
};

// The game's window: SDL2 with an OpenGL 3.3 core context, the 3D view (SceneRenderer), the HUD (HudRenderer on
// Dear ImGui) and the sound output.
//
// Input: W/A/S/D, the arrows, space, Escape and 1 are the engine's keys; F3 shows the frame time. The mouse and the
// first finger on a touch screen are the primary pointer (viewport 0..1 of the window), except where the HUD takes
// them; game controllers give the left stick to "Horizontal" / "Vertical" and "Steering" / "Throttle", A to "Jump",
// B and Back to Escape and the d-pad to the arrows. Closing the window quits through the device.
//
// The drawable size goes to the engine's Screen when the window opens and in every pumpEvents(): what lays itself
// out to the view (the ad SDK's orientation, the banner) listens there.
//
// One frame: pumpEvents(), then the engine's step, then draw(), optionally saveScreenshot(), then present().
class Window {
public:
    explicit Window(Engine& engine);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether the environment names a display ($DISPLAY or $WAYLAND_DISPLAY).
    static bool displayNamed();

    // Opens the window and the sound output. False, with the reason logged, when there is no display or no
    // OpenGL 3.3 core context; the window then stays closed. A named display that does not answer yet (an X
    // server starting, or resetting after its last client left) is asked again for up to 2 s.
    bool open(const WindowOptions& options = {});
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Hands the window's pending events to the HUD and the engine's Input, then carries out what the player did on
    // the HUD in the last frame. Call between frames, before the engine's step.
    void pumpEvents();
    // Draws the world and the HUD into the back buffer. `frameSeconds` is the frame's real duration (for the
    // frame-time display). Tells the main camera the window's aspect, so its pointer rays match the picture.
    void draw(float frameSeconds);
    // Writes what draw() left in the back buffer to a PNG file; call before present(). Logged on failure.
    bool saveScreenshot(const std::filesystem::path& file) const;
    // Shows the frame (waiting for the display's refresh when vsync is on).
    void present();

    // The drawable size in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    bool vsync() const { return vsync_; }

    HudRenderer& hud() { return *hud_; }
    SceneRenderer& sceneRenderer() { return *scene_; }

private:
    void openControllers();
    void handle(const void* sdlEvent);

    Engine& engine_;
    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    bool imgui_ = false;
    bool vsync_ = true;
    bool pointerDown_ = false;
    bool fullScreen_ = false; // as applied to the SDL window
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
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<HudRenderer> hud_;
};

} // namespace errands
