#include "app/WindowedRun.h"

#include <CLI/CLI.hpp>

#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

namespace {

// " Mean 71 fps, slowest 5 % of frames 58 fps." (the slowest 5 % at their fastest), or nothing for a short run.
std::string frameRates(std::vector<float> times) {
    if (times.size() < 20) {
        return {};
    }
    double sum = 0;
    for (const float t : times) {
        sum += t;
    }
    std::sort(times.begin(), times.end());
    const float slow = times[times.size() - times.size() / 20];
    char text[96];
    std::snprintf(text, sizeof text, " Mean %.0f fps, slowest 5 %% of frames %.0f fps.",
                  sum > 0 ? static_cast<double>(times.size()) / sum : 0.0, slow > 0 ? 1.0 / slow : 0.0);
    return text;
}

} // namespace

void WindowedRun::addOptions(CLI::App& app) {
    const auto notEmpty = CLI::Validator(
        [](const std::string& v) { return v.empty() ? std::string("an empty value") : std::string(); }, "");
    auto* window = app.add_flag_callback(
        "--window", [this] { mode = Mode::Window; },
        "open a window (the default when $DISPLAY or $WAYLAND_DISPLAY is set)");
    auto* headless = app.add_flag_callback(
        "--headless", [this] { mode = Mode::Headless; }, "run without a window");
    window->excludes(headless);
    app.add_flag_callback(
        "--no-vsync", [this] { vsync = false; }, "do not wait for the display's refresh (to measure)");
    auto* shot = app.add_option_function<std::string>(
                        "--screenshot", [this](const std::string& v) { screenshot = v; },
                        "after the frames (--frames, default 60) write the window to a PNG file and stop")
                     ->type_name("FILE")
                     ->check(notEmpty)
                     ->excludes(headless);
    app.add_option_function<std::string>(
           "--screenshot-when", [this](const std::string& v) { screenshotWhen = v; },
           "... counting the frames (default 1) from when the object at PATH is first active")
        ->type_name("PATH")
        ->check(notEmpty)
        ->needs(shot);
    app.add_option_function<std::string>(
           "--scene", [this](const std::string& v) { scene = v; }, "start from this scene of the build list")
        ->type_name("NAME")
        ->check(notEmpty);
    // The game indexes its tables with the saved activity: only its own range is taken.
    app.add_option_function<int>(
           "--activity", [this](int k) { activity = k; }, "save K (0 to 9) as the current activity before starting")
        ->type_name("K")
        ->check(CLI::Range(0, 9));
}

bool WindowedRun::prepare(Engine& engine, const std::string& defaultScene, std::string& firstScene) const {
    firstScene = scene.value_or(defaultScene);
    const auto names = engine.scenes().names();
    if (std::find(names.begin(), names.end(), firstScene) == names.end()) {
        Log::error("there is no scene " + inQuotes(firstScene) + " in the build list");
        return false;
    }
    // Before the activity asked for: that one is the developer's choice, whatever is unlocked.
    PlayerPrefsManager::RepairProgress();
    if (activity) {
        PlayerPrefsManager::ActivityPref(*activity);
        // The errand she plays is no locked one in the level selection.
        PlayerPrefsManager::RaiseUnlockedActivityPref(*activity);
    }
    return true;
}

std::optional<int> WindowedRun::run(Engine& engine, const std::string& firstScene, const Driver& driver) const {
    const bool required = mode == Mode::Window || screenshot;
    if (mode == Mode::Headless) {
        return std::nullopt;
    }
    if (!required && !Window::displayNamed()) {
        Log::error("no display ($DISPLAY and $WAYLAND_DISPLAY are unset); --headless runs without a window");
        return 1;
    }
    Window window(engine);
    WindowOptions windowOptions;
    windowOptions.vsync = vsync;
    windowOptions.allowOffscreen = screenshot.has_value();
    if (!window.open(windowOptions)) {
        // Never a headless game in its place: the player would not see it (the reason is logged above).
        Log::error(screenshot ? "no window for the screenshot"
                   : required ? "no window (asked for with --window)"
                              : "no window could be opened; --headless runs without one");
        return 1;
    }

    // Frames to the screenshot (counted from the moment its object is first active, with --screenshot-when), or
    // to the end of the run.
    const std::optional<int> limit = screenshot ? std::optional<int>(frames.value_or(screenshotWhen ? 1 : 60)) : frames;
    // Counted frames run at a fixed rate, so a screenshot shows the same moment on every machine.
    const bool fixedRate = limit.has_value();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int counted = 0;
    bool counting = !screenshotWhen;
    std::vector<float> frameTimes; // real seconds between frames, for the closing line
    bool shot = false;
    bool failed = false;
    // One frame: false when the run is to end (the player quit, the frames are done).
    auto frame = [&](float wanted) {
        window.pumpEvents();
        if (engine.device().quitRequested()) {
            return false;
        }
        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        if (engine.time().frameCount() > 0) {
            frameTimes.push_back(real);
        }
        // A long stall (a dragged window, a debugger) is not game time.
        const float dt = wanted > 0 ? wanted : fixedRate ? 1.0f / 60.0f : std::clamp(real, 0.0f, 0.1f);
        engine.step(dt);
        if (!counting) {
            const SceneObject* o = engine.findPath(*screenshotWhen);
            counting = o && o->activeInHierarchy();
        }
        counted += counting ? 1 : 0;
        window.draw(real);
        const bool done = limit && counted >= *limit;
        if (screenshot && done) {
            shot = true;
            failed = !window.saveScreenshot(*screenshot);
        }
        window.present();
        return !done;
    };

    int code = 0;
    if (driver) {
        code = driver(frame);
    } else {
        engine.loadScene(firstScene);
        while (frame(0)) {
        }
    }
    if (failed) {
        return 1;
    }
    if (screenshot && !shot && !engine.device().quitRequested()) {
        Log::error(screenshotWhen ? "no screenshot: " + inQuotes(*screenshotWhen) + " was not active for " +
                                        std::to_string(*limit) + " frames before the run ended"
                                  : "no screenshot: the run ended before frame " + std::to_string(*limit));
        return 1;
    }
    Log::info("Ran " + std::to_string(engine.time().frameCount()) + " frames in a window; last scene \"" +
              engine.activeScene() + "\"." + frameRates(frameTimes));
    return code;
}

} // namespace errands
