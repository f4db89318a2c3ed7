// The game as a page in a web browser. A page cannot block, so the frame loop is the browser's: one frame per
// animation frame, with the engine and the window on the heap for as long as the page lives.
//
// The page's address carries the options (index.html turns "?scene=Main%20Menu&autoplay-last=0" into
// "--scene 'Main Menu' --autoplay-last 0"): --scene and --activity as on the desktop, and in the autoplay build
// (errands-autoplay.js, which the page loads for them) --autoplay, --autoplay-skip K, --autoplay-fail K and
// --autoplay-last K. Each frame the page can read what the game shows through Module.errandsStatus, a JSON text
// the browser tests use: the scene, the frame count, game time and rate, the walking axes, the HUD's buttons in
// canvas pixels, its labels' texts, the player's position and the autoplay's lines.
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/WindowedRun.h"
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiElements.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace errands;

// Where the page mounts what it keeps (IndexedDB) and where it unpacks the asset package.
constexpr const char* kPrefsFile = "/saves/prefs.sqlite";
constexpr const char* kAssetRoot = "/assets";

EM_JS(void, publishStatus, (const char* json), {
    Module.errandsStatus = UTF8ToString(json);
    if (!Module.errandsFirstFrame) {
        Module.errandsFirstFrame = performance.now();
    }
});
EM_JS(char*, takeStoreLoadError, (), {
    var text = Module.errandsSaves && Module.errandsSaves.loadError;
    return text ? stringToNewUTF8(String(text)) : 0;
});
// The page shows that the game could not start, with the last error line it logged.
EM_JS(void, pageStartFailed, (), {
    if (window.errandsStartFailed) {
        window.errandsStartFailed();
    }
});
EM_JS(double, savesWritten, (), { return Module.errandsSaves ? Module.errandsSaves.written : 0; });
EM_JS(double, savesSynced, (), { return Module.errandsSaves ? Module.errandsSaves.synced : 0; });

struct Options {
    WindowedRun run;
    bool autoplay = false;
    AutoplayPlan plan;
};

// The page's options; false, with the bad option in the log (which the page shows), when they cannot be taken.
bool parse(int argc, char** argv, Options& o) {
    CommandLine line("errands");
    line.addAutoplay(o.autoplay, o.plan);
    o.run.addOptions(line.app());
    if (line.parse(argc, argv)) {
        Log::error("page option: " + line.error());
        return false;
    }
    return true;
}

// Everything one page's game needs, alive until the page goes.
struct Game {
    explicit Game(const EngineConfig& config) : engine(config), window(engine) {}

    Engine engine;
    Window window;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    float fps = 0;
    std::vector<std::string> autoplayLines;
    std::optional<int> autoplayCode;

    // One frame; `wanted` > 0 is a fixed step (the autoplay's), else the real time since the last frame.
    void frame(float wanted) {
        try {
            window.pumpEvents();
            const auto now = std::chrono::steady_clock::now();
            const float real = std::chrono::duration<float>(now - last).count();
            last = now;
            // A tab in the background gets no frames: the time away is no game time.
            engine.step(wanted > 0 ? wanted : std::clamp(real, 0.0f, 0.1f));
            window.draw(real);
            window.present();
            if (real > 0) {
                fps = fps == 0 ? 1 / real : 0.9f * fps + 0.1f / real;
            }
        } catch (const std::exception& e) {
            Log::error(std::string("frame: ") + e.what());
        }
        publish();
    }

    void publish() {
        nlohmann::json status;
        status["scene"] = engine.activeScene();
        status["frames"] = engine.time().frameCount();
        status["time"] = engine.time().time();
        if (const Input* input = engine.system<Input>()) {
            status["axes"] = {{"Horizontal", input->axis("Horizontal")}, {"Vertical", input->axis("Vertical")}};
        }
        status["fps"] = fps;
        status["saves"] = {{"written", savesWritten()}, {"synced", savesSynced()}};
        nlohmann::json buttons = nlohmann::json::array();
        nlohmann::json labels = nlohmann::json::object();
        for (const auto& item : window.hud().lastItems()) {
            if (item.kind == HudRenderer::ItemKind::Button && item.element) {
                buttons.push_back({{"path", item.element->object().path()},
                                   {"x", item.x},
                                   {"y", item.y},
                                   {"width", item.width},
                                   {"height", item.height},
                                   {"interactable", item.interactable}});
            } else if (item.kind == HudRenderer::ItemKind::Label && item.element) {
                if (const auto* label = dynamic_cast<const TextLabel*>(item.element)) {
                    labels[item.element->object().path()] = label->text;
                }
            } else if (item.kind == HudRenderer::ItemKind::Joystick) {
                status["joystick"] = {{"x", item.x}, {"y", item.y}, {"width", item.width}, {"height", item.height}};
            }
        }
        status["buttons"] = std::move(buttons);
        status["labels"] = std::move(labels);
        if (const SceneObject* mother = engine.find("Mother"); mother && mother->activeInHierarchy()) {
            const Vec3 p = mother->position();
            status["player"] = {p.x, p.y, p.z};
        }
        status["autoplay"] = {{"lines", autoplayLines}};
        if (autoplayCode) {
            status["autoplay"]["code"] = *autoplayCode;
        }
        publishStatus(status.dump().c_str());
    }
};

void browserFrame(void* game) {
    static_cast<Game*>(game)->frame(0);
}

#ifdef ERRANDS_BROWSER_AUTOPLAY
// The autoplay player runs its own loop of frames; this build (ASYNCIFY) hands the page back to the browser after
// each one.
int playAutoplay(Game& game, const AutoplayPlan& plan, const std::string& first) {
    std::string error;
    auto script = Autoplay::loadScript(game.engine.assets().root() / "autoplay.json", error);
    if (!script) {
        Log::error(error);
        return 1;
    }
    Autoplay player(game.engine, std::move(*script), plan, [&game](const std::string& line) {
        std::printf("%s\n", line.c_str());
        game.autoplayLines.push_back(line);
    });
    player.setFrame([&game](float dt) {
        game.frame(dt);
        emscripten_sleep(0);
        return true;
    });
    const int code = player.run(first);
    game.autoplayCode = code;
    std::printf("autoplay: finished with %d\n", code);
    // The page stays: the game goes on from where the player left it.
    return code;
}
#endif

int startFailed(int code) {
    pageStartFailed();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        return startFailed(2);
    }
    EngineConfig config;
    config.randomSeed = std::random_device{}();
    config.prefsFile = kPrefsFile;
    config.assetRoot = kAssetRoot;
    if (char* error = takeStoreLoadError()) {
        // The page could not read what it kept: this run starts from a fresh store.
        Log::error(std::string("PrefsStore: the browser's saved progress could not be loaded (") + error +
                   "); starting a fresh store");
        std::free(error);
    }
    registerGameTypes(TypeRegistry::global());
    // Lives as long as the page.
    auto* game = new Game(config);
    Engine& engine = game->engine;
    const auto buildList = engine.assets().root() / "scenes" / "build.json";
    if (!engine.scenes().loadBuildList(buildList) || engine.scenes().names().empty()) {
        Log::error("the build list " + buildList.string() + " names no scene");
        return startFailed(1);
    }
    std::string first;
    if (!options.run.prepare(engine, engine.scenes().names().front(), first)) {
        return startFailed(2);
    }
    WindowOptions windowOptions;
    if (!game->window.open(windowOptions)) {
        Log::error("no WebGL 2 canvas for the game");
        return startFailed(1);
    }
    if (options.autoplay) {
#ifdef ERRANDS_BROWSER_AUTOPLAY
        game->autoplayCode.reset();
        const int code = playAutoplay(*game, options.plan, first);
        emscripten_set_main_loop_arg(browserFrame, game, 0, 0);
        return code;
#else
        Log::error("this build has no autoplay (the page loads errands-autoplay.js for it)");
        return startFailed(2);
#endif
    }
    engine.loadScene(first);
    emscripten_set_main_loop_arg(browserFrame, game, 0, 0);
    return 0;
}
