// The game executable: runs the game in a window, or headless with the autoplay player playing it; also checks the
// build's scenes (--check-scenes).
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/SceneCheck.h"
#include "app/WindowedRun.h"
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogOutput.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Window.h"

#include <CLI/CLI.hpp>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

// The command line after parsing. The window options live in `run`, which reads them itself; the
// rest belong to this executable. Nothing here is acted on until the whole line has been accepted.
struct Options {
    std::optional<std::filesystem::path> prefs;
    std::optional<std::filesystem::path> assets;
    // The headless frame count, which has a default so that such a run ends. The window's own
    // limit is run.frames: it stays unset without --frames, and a window then runs until the
    // player quits.
    int frames = 300;
    errands::WindowedRun run;
    bool autoplay = false;
    errands::AutoplayPlan plan;
    bool checkScenes = false;
    bool verbose = false;
};

// Reads the command line into `o`; nullopt to go on, else the exit code to end with.
std::optional<int> parse(int argc, char** argv, Options& o) {
    using namespace errands;
    CommandLine line("errands");
    auto& app = line.app();
    app.footer("Progress is saved in $XDG_DATA_HOME/family-errands/prefs.sqlite (else ~/.local/share/...); the log "
               "is $XDG_STATE_HOME/family-errands/errands.log (else ~/.local/state/...). See man errands.");
    app.add_option_function<std::string>(
           "--prefs", [&o](const std::string& v) { o.prefs = v; },
           "where progress is saved (the autoplay plays on a store of its own unless this names one)")
        ->type_name("FILE");
    app.add_option_function<std::string>(
           "--assets", [&o](const std::string& v) { o.assets = v; }, "the game's assets folder")
        ->type_name("DIR");
    app.add_option_function<int>(
           "--frames",
           [&o](int n) {
               o.frames = n;
               o.run.frames = n;
           },
           "frames to run with --headless at 60 per second (default 300), or in a window")
        ->type_name("N")
        ->check(CLI::Range(1, 100000000));
    line.addAutoplay(o.autoplay, o.plan);
    app.add_flag("--check-scenes", o.checkScenes,
                 "load, look over and start every scene of the build; exit 1 on any problem");
    app.add_flag("--verbose", o.verbose, "debug lines on the console too (they always go to the log file)");
    o.run.addOptions(app);
    return line.parse(argc, argv);
}

// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64".
std::string systemName() {
    std::string name;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            name = line.substr(12);
            name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        }
    }
    utsname u{};
    if (::uname(&u) == 0) {
        name += (name.empty() ? "" : ", ") + std::string(u.sysname) + " " + u.release + " " + u.machine;
    }
    return name.empty() ? "an unknown system" : name;
}

// Plays the game with the autoplay player of assets/autoplay.json, headless or through `frame` (a window's);
// its lines go to stdout.
int autoplay(errands::Engine& engine, const errands::AutoplayPlan& plan, const std::string& first,
             const errands::WindowedRun::Frame& frame = {}) {
    using namespace errands;
    std::string error;
    auto script = Autoplay::loadScript(engine.assets().root() / "autoplay.json", error);
    if (!script) {
        Log::error(error);
        return 1;
    }
    Autoplay player(engine, std::move(*script), plan, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Flushed line by line, so that progress shows at once even when stdout is a pipe or a
        // file.
        std::fflush(stdout);
    });
    player.setFrame(frame);
    return player.run(first);
}

int play(int argc, char** argv) {
    using namespace errands;
    auto options = std::make_optional<Options>();
    if (const auto code = parse(argc, argv, *options)) {
        return *code;
    }
    // The autoplay plays in a window when one is asked for (to be watched, or for a screenshot), else headless.
    const bool shown = options->run.mode == WindowedRun::Mode::Window || options->run.screenshot;
    // Without a display the game never plays itself in the player's place: it says how to run it instead.
    if (!options->checkScenes && !options->autoplay && options->run.mode == WindowedRun::Mode::Auto &&
        !Window::displayNamed()) {
        std::fprintf(stderr, "errands: no display to open the game's window on ($DISPLAY and $WAYLAND_DISPLAY are "
                             "unset); --headless runs it without a window, --autoplay lets the autoplay player "
                             "play a game of its own\n");
        return 1;
    }
    // The console keeps to warnings, errors and the game's own progress lines; the file has everything.
    LogOutput::setVerbose(options->verbose);
    const auto logFile = LogOutput::defaultFile();
    if (!logFile.empty()) {
        LogOutput::openFile(logFile);
    }
    // Each run's lines start with what a bug report needs (the window adds its GL renderer when it opens).
    Log::info(CommandLine::versionLine("errands") + ", " + ERRANDS_BUILD_TYPE + " build, on " + systemName());
    if (!options->checkScenes) {
        std::fprintf(stderr, "Family Errands %s%s\n", ERRANDS_VERSION,
                     logFile.empty() ? "" : ("; its log: " + logFile.string()).c_str());
    }
    EngineConfig config;
    // Each run of the game draws its own random numbers; tests seed the engine themselves.
    config.randomSeed = std::random_device{}();
    if (options->prefs) {
        config.prefsFile = *options->prefs;
    } else if (!options->autoplay) {
        config.prefsFile = PrefsStore::defaultPath();
    }
    // Else the autoplay plays on a store of its own that goes with the run: the player's progress stays theirs.
    if (options->assets) {
        config.assetRoot = *options->assets;
    }
    // An asset folder the player cannot read is one clear line, not a string of failures after it.
    if (const auto root = config.assetRoot.empty() ? Engine::defaultAssetRoot() : config.assetRoot;
        ::access(root.c_str(), R_OK | X_OK) != 0) {
        Log::error("cannot read the asset folder " + inQuotes(root.string()) + ": " + std::strerror(errno));
        return 1;
    }
    registerGameTypes(TypeRegistry::global());
    if (options->checkScenes) {
        // An engine of its own, so the check never touches the player's progress.
        EngineConfig checkConfig;
        checkConfig.assetRoot = config.assetRoot;
        Engine checker(checkConfig);
        if (!checker.scenes().loadBuildList(checker.assets().root() / "scenes" / "build.json")) {
            return 1;
        }
        Log::setEchoToStderr(false);
        SceneCheck check(checker);
        const auto problems = check.checkAll();
        Log::setEchoToStderr(true);
        for (const auto& p : problems) {
            std::printf("%s\n", p.c_str());
        }
        // What still draws as a built-in shape instead of a model, scene by scene and where.
        for (const auto& s : check.shapes()) {
            std::printf("%s: %d built-in shape%s to model, %d kept (markers, rings, beams, arrows, interface)\n",
                        s.scene.c_str(), s.standIns, s.standIns == 1 ? "" : "s", s.kept);
            for (const auto& [group, count] : s.byGroup) {
                std::printf("    %s: %d\n", group.c_str(), count);
            }
        }
        std::printf("%zu scenes checked: %zu problem%s\n", checker.scenes().names().size(), problems.size(),
                    problems.size() == 1 ? "" : "s");
        return problems.empty() ? 0 : 1;
    }
    Engine engine(config);
    Log::info("assets: " + engine.assets().root().string());
    const auto buildList = engine.assets().root() / "scenes" / "build.json";
    if (!engine.scenes().loadBuildList(buildList)) {
        return 1;
    }
    const auto names = engine.scenes().names();
    if (names.empty()) {
        Log::error("the build list " + buildList.string() + " names no scene");
        return 1;
    }
    std::string first;
    if (!options->run.prepare(engine, names.front(), first)) {
        return 2;
    }
    if (options->autoplay && !options->prefs) {
        Log::info("The autoplay plays on a store of its own, dropped at the end (--prefs FILE plays into FILE).");
    }
    if (options->autoplay && !shown) {
        return autoplay(engine, options->plan, first);
    }
    if (options->autoplay) {
        WindowedRun::Driver driver = [&](const WindowedRun::Frame& frame) {
            return autoplay(engine, options->plan, first, frame);
        };
        return options->run.run(engine, first, driver).value_or(1);
    }
    if (const auto code = options->run.run(engine, first)) {
        return *code;
    }
    Log::info("Running headless from the scene " + inQuotes(first) + " for " + std::to_string(options->frames) +
              " frames; nobody plays (--autoplay plays the game).");
    engine.loadScene(first);
    for (int i = 0; i < options->frames && !engine.device().quitRequested(); ++i) {
        engine.step(1.0f / 60.0f);
    }
    Log::info("Ran " + std::to_string(engine.time().frameCount()) + " frames (" + std::to_string(engine.time().time()) +
              " s of game time); " + std::to_string(engine.objectCount()) + " scene objects in \"" +
              engine.activeScene() + "\".");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The engine catches what a frame throws; this is the last guard, for what starting or ending throws.
    try {
        return play(argc, argv);
    } catch (const std::exception& e) {
        errands::Log::error(std::string("the game stopped: ") + e.what());
        return 1;
    }
}
