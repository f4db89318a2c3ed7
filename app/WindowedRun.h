#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace errands {

class Engine;

// How the app runs: in a window or headless, from which scene, and whether it leaves a screenshot.
struct WindowedRun {
    enum class Mode { Auto, Window, Headless };

    // Auto: a window; without a display, or when it does not open, the run ends with an error (never headless).
    Mode mode = Mode::Auto;
    bool vsync = true;
    // Written after the last of `frames` frames (which then run at a fixed 60 per second); needs a window.
    std::optional<std::filesystem::path> screenshot;
    // The screenshot's frames count from the first frame this object is active in the scene (by default 1: that
    // frame), so a picture of a panel or a keypad does not hang on how fast the player got there.
    std::optional<std::string> screenshotWhen;
    // In a window: stop after this many frames (otherwise run until the player quits).
    std::optional<int> frames;
    // The first scene; the build list's first when unset.
    std::optional<std::string> scene;
    // Saved as the current activity before the first scene loads.
    std::optional<int> activity;

    // Plays in the player's place (the autoplay): loads the first scene, then asks for each frame to be run, until
    // `frame` returns false. Returns the exit code.
    using Frame = std::function<bool(float dt)>;
    using Driver = std::function<int(const Frame& frame)>;

    // --window, --headless, --no-vsync, --screenshot FILE, --screenshot-when PATH, --scene NAME, --activity K
    // (options that only work together, or never, are refused as the command line is read).
    void addOptions(CLI::App& app);
    // Repairs the saved progress (PlayerPrefsManager::RepairProgress), then saves the activity asked for and
    // chooses the first scene (`defaultScene` unless one was asked for). False, logged, when the scene asked for is
    // not in the build list.
    bool prepare(Engine& engine, const std::string& defaultScene, std::string& firstScene) const;
    // In a window, when one is wanted and opens: loads the first scene (or lets `driver` play from it) and runs
    // frames until the player quits or `frames` are done, then writes the screenshot. Returns the exit code (1, the
    // reason logged, when no window opens); nullopt only for Mode::Headless.
    std::optional<int> run(Engine& engine, const std::string& firstScene, const Driver& driver = {}) const;
};

} // namespace errands
