#include "app/WindowedRun.h"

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

std::optional<int> number(const char* text) {
    if (!text || !*text) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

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

const char* WindowedRun::usage() {
    return "  --window          open a window (the default when $DISPLAY or $WAYLAND_DISPLAY is set)\n"
           "  --headless        run without a window\n"
           "  --no-vsync        do not wait for the display's refresh (to measure)\n"
           "  --screenshot FILE after the frames (--frames, default 60) write the window to a PNG file and stop\n"
           "  --screenshot-when PATH  ... counting the frames (default 1) from when that object is first active\n"
           "  --scene NAME      start from this scene of the build list instead of the first\n"
           "  --activity K      save K (0 to 9) as the current activity before starting";
}

bool WindowedRun::readOption(int argc, char** argv, int& i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--window") {
        mode = Mode::Window;
    } else if (a == "--headless") {
        mode = Mode::Headless;
    } else if (a == "--no-vsync") {
        vsync = false;
    } else if (a == "--screenshot") {
        const char* v = value();
        bad = bad || !v || !*v;
        if (v) {
            screenshot = v;
        }
    } else if (a == "--screenshot-when") {
        const char* v = value();
        bad = bad || !v || !*v;
        if (v) {
            screenshotWhen = v;
        }
    } else if (a == "--scene") {
        const char* v = value();
        bad = bad || !v || !*v;
        if (v) {
            scene = v;
        }
    } else if (a == "--activity") {
        // The game indexes its tables with the saved activity: only its own range is taken.
        const auto k = number(value());
        bad = bad || !k || *k < 0 || *k > 9;
        activity = k;
    } else {
        return false;
    }
    // A screenshot is taken from a window.
    bad = bad || (screenshot && mode == Mode::Headless);
    return true;
}

bool WindowedRun::consistent() const {
    if (screenshotWhen && !screenshot) {
        Log::error("--screenshot-when needs --screenshot FILE");
        return false;
    }
    return true;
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
        if (PlayerPrefsManager::UnlockedActivityPref() < *activity) {
            PlayerPrefsManager::UnlockedActivityPref(*activity);
        }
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
