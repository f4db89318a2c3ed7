// The game executable: sets up the engine, loads the first scene of the build list and runs frames.
#include "app/WindowedRun.h"
#include "flow/GameTypes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Options {
    std::optional<std::filesystem::path> prefs;
    std::optional<std::filesystem::path> assets;
    int frames = 300;
    errands::WindowedRun run;
};

void usage() {
    std::puts("usage: errands [--prefs FILE] [--assets DIR] [--frames N] [window options]\n"
              "  --prefs FILE   where progress is saved (default: $XDG_DATA_HOME/family-errands/prefs.sqlite)\n"
              "  --assets DIR   the game's assets folder (default: the build's assets)\n"
              "  --frames N     frames to run headless at 60 per second (default 300)");
    std::puts(errands::WindowedRun::usage());
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--prefs") {
            const char* v = value();
            if (!v) {
                return std::nullopt;
            }
            o.prefs = v;
        } else if (a == "--assets") {
            const char* v = value();
            if (!v) {
                return std::nullopt;
            }
            o.assets = v;
        } else if (a == "--frames") {
            const char* v = value();
            if (!v || std::atoi(v) <= 0) {
                return std::nullopt;
            }
            o.frames = std::atoi(v);
            o.run.frames = o.frames;
        } else if (o.run.readOption(argc, argv, i)) {
            if (o.run.bad) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    using namespace errands;
    auto options = parse(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    EngineConfig config;
    config.prefsFile = options->prefs ? *options->prefs : PrefsStore::defaultPath();
    if (options->assets) {
        config.assetRoot = *options->assets;
    }
    registerGameTypes(TypeRegistry::global());
    Engine engine(config);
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
    if (const auto code = options->run.run(engine, first)) {
        return *code;
    }
    Log::info("The front end runs but \"Game Play\" is not built yet: running headless from the scene \"" +
              first + "\" for " + std::to_string(options->frames) + " frames.");
    engine.loadScene(first);
    for (int i = 0; i < options->frames && !engine.device().quitRequested(); ++i) {
        engine.step(1.0f / 60.0f);
    }
    Log::info("Ran " + std::to_string(engine.time().frameCount()) + " frames (" + std::to_string(engine.time().time()) +
              " s of game time); " + std::to_string(engine.objectCount()) + " scene objects in \"" +
              engine.activeScene() + "\".");
    return 0;
}
