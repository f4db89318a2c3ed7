#include "app/WindowedRun.h"

#include "app/Icon.h"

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

// The frames of one run in a window, counted towards the screenshot (from the moment its object is first active,
// with --screenshot-when) or to the end of the run.
class WindowFrames {
public:
    WindowFrames(const WindowedRun& run, Engine& engine, Window& window);
    // One frame: false when the run is to end (the player quit, the frames are done).
    bool next(float wanted);
    // Says how the run ended (the screenshot it could not take, or the frames and their rates); false when it failed.
    bool finish() const;

private:
    const WindowedRun& run_;
    Engine& engine_;
    Window& window_;
    std::optional<int> limit_;
    bool counting_;
    int counted_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::vector<float> frameTimes_; // real seconds between frames, for the closing line
    bool shot_ = false;
    bool failed_ = false;
};

WindowFrames::WindowFrames(const WindowedRun& run, Engine& engine, Window& window)
    : run_(run), engine_(engine), window_(window),
      limit_(run.screenshot ? std::optional<int>(run.frames.value_or(run.screenshotWhen ? 1 : 60)) : run.frames),
      counting_(!run.screenshotWhen), last_(std::chrono::steady_clock::now()) {}

bool WindowFrames::next(float wanted) {
    window_.pumpEvents();
    if (engine_.device().quitRequested()) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (engine_.time().frameCount() > 0) {
        frameTimes_.push_back(real);
    }
    // Counted frames run at a fixed rate, so a screenshot shows the same moment on every machine. A long stall (a
    // dragged window, a debugger) is not game time.
    const float dt = wanted > 0 ? wanted : limit_ ? 1.0f / 60.0f : std::clamp(real, 0.0f, 0.1f);
    engine_.step(dt);
    if (!counting_) {
        const SceneObject* o = engine_.findPath(*run_.screenshotWhen);
        counting_ = o && o->activeInHierarchy();
    }
    counted_ += counting_ ? 1 : 0;
    window_.draw(real);
    const bool done = limit_ && counted_ >= *limit_;
    if (run_.screenshot && done) {
        shot_ = true;
        failed_ = !window_.saveScreenshot(*run_.screenshot);
    }
    window_.present();
    return !done;
}

bool WindowFrames::finish() const {
    if (failed_) {
        return false;
    }
    if (run_.screenshot && !shot_ && !engine_.device().quitRequested()) {
        Log::error(run_.screenshotWhen ? "no screenshot: " + inQuotes(*run_.screenshotWhen) + " was not active for " +
                                             std::to_string(*limit_) + " frames before the run ended"
                                       : "no screenshot: the run ended before frame " + std::to_string(*limit_));
        return false;
    }
    Log::info("Ran " + std::to_string(engine_.time().frameCount()) + " frames in a window; last scene \"" +
              engine_.activeScene() + "\"." + frameRates(frameTimes_));
    return true;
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
    windowOptions.iconSize = 64;
    windowOptions.icon = Icon::rgba(windowOptions.iconSize);
    // The font installed with the game, else the system's.
    windowOptions.fonts = {engine.assets().root() / "fonts" / "DejaVuSans.ttf"};
    if (!window.open(windowOptions)) {
        // Never a headless game in its place: the player would not see it (the reason is logged above).
        Log::error(screenshot ? "no window for the screenshot"
                   : required ? "no window (asked for with --window)"
                              : "no window could be opened; --headless runs without one");
        return 1;
    }
    WindowFrames frames(*this, engine, window);
    int code = 0;
    if (driver) {
        code = driver([&frames](float wanted) { return frames.next(wanted); });
    } else {
        engine.loadScene(firstScene);
        while (frames.next(0)) {
        }
    }
    return frames.finish() ? code : 1;
}

} // namespace errands
