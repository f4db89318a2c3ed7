#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace errands {

class Engine;
class HudRenderer;
class SceneRenderer;
class WindowEvents;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // Wait for the display's refresh on present(); off to measure.
    bool vsync = true;
    std::string title = "Family Errands";
    // Without a display SDL can still draw into an invisible offscreen surface (EGL): good for screenshots only.
    bool allowOffscreen = false;
    // The window's icon: iconSize x iconSize RGBA pixels, rows from the top (none when empty).
    std::vector<std::uint8_t> icon;
    int iconSize = 0;
    // The HUD's font: the first of these files that exists (else Dear ImGui's own).
    std::vector<std::filesystem::path> fonts;
};

// The game's window: SDL2 with an OpenGL 3.3 core context, the 3D view (SceneRenderer), the HUD (HudRenderer on
// Dear ImGui) and the sound output.
//
// Input: the keyboard, the mouse, touches and game controllers go to the engine's Input and the HUD as
// WindowEvents says. Closing the window quits through the device.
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
    bool createContext(const WindowOptions& options);
    void startImGui();

    Engine& engine_;
    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    bool imgui_ = false;
    bool vsync_ = true;
    std::vector<std::filesystem::path> fonts_; // from the options, for the HUD
    bool fullScreen_ = false;                  // as applied to the SDL window
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<HudRenderer> hud_;
    std::unique_ptr<WindowEvents> events_;
};

} // namespace errands
