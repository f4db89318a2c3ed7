// Frames per second of the window: engine step, 3D view, HUD and swap at 1280 x 720 without vsync, on the biggest
// scene of the build list ("Game Play" when it is there). Needs a display; under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" errands-bench --benchmark_filter=Render
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace errands {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The gameplay scene when it exists, else whichever scene of the build list holds the most objects.
std::string biggestScene(Engine& engine) {
    const auto names = engine.scenes().names();
    for (const auto& name : names) {
        if (name == "Game Play") {
            return name;
        }
    }
    std::string best;
    std::size_t most = 0;
    for (const auto& name : names) {
        engine.loadScene(name);
        if (engine.activeScene() == name && engine.objectCount() >= most) {
            most = engine.objectCount();
            best = name;
        }
    }
    return best;
}

// Until the town exists: a block of lit shapes about as busy as it will be, under a camera, with a HUD strip.
std::string syntheticTown(int shapes) {
    std::string objects = R"({"name": "Camera", "position": [0, 18, -30], "rotation": [28, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Ground", "position": [0, 0, 20], "scale": [80, 1, 80],
         "components": [{"type": "MeshRenderer", "shape": "plane", "color": [0.45, 0.62, 0.4]}]},
        {"name": "Score", "components": [{"type": "TextLabel", "text": "Cash 500", "rect": [0.02, 0.02, 0.2, 0.08]}]},
        {"name": "Pause", "components": [{"type": "Button", "label": "Pause", "rect": [0.86, 0.02, 0.12, 0.08]}]})";
    const char* kinds[] = {"box", "sphere", "cylinder", "capsule"};
    for (int i = 0; i < shapes; ++i) {
        const int x = i % 20 - 10;
        const int z = i / 20;
        objects += R"(, {"name": "Shape )" + std::to_string(i) + R"(", "position": [)" + std::to_string(x * 3) +
                   ", 1, " + std::to_string(z * 3) + R"(], "scale": [1.5, 2, 1.5], "components": [{"type":
                   "MeshRenderer", "shape": ")" +
                   kinds[i % 4] + R"(", "color": [0.8, 0.5, 0.3]}]})";
    }
    return R"({"name": "Town", "objects": [)" + objects + "]}";
}

// Runs frames of `scene` (by name from the engine's catalog) in a 1280 x 720 window without vsync; the
// benchmark's argument 0 draws every shape with a call of its own, 1 instanced.
void renderFrames(benchmark::State& state, Engine& engine, const std::string& scene, bool instanced) {
    Window window(engine);
    WindowOptions options;
    options.vsync = false;
    if (scene.empty() || !window.open(options)) {
        state.SkipWithError("no window could be opened");
        return;
    }
    window.sceneRenderer().setInstancing(instanced);
    engine.loadScene(scene);
    if (engine.activeScene() != scene) {
        state.SkipWithError(("the scene \"" + scene + "\" did not load").c_str());
        window.close();
        return;
    }
    auto frame = [&] {
        window.pumpEvents();
        engine.step(kFrame);
        window.draw(kFrame);
        window.present();
    };
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    state.counters["draws"] = window.sceneRenderer().lastDrawCalls();
    state.SetLabel("\"" + scene + "\" " + std::to_string(window.pixelWidth()) + "x" +
                   std::to_string(window.pixelHeight()));
    window.close();
}

void Render_SceneFrames(benchmark::State& state) {
    if (!Window::displayNamed()) {
        state.SkipWithError("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): run it under xvfb-run");
        return;
    }
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    Engine engine;
    if (engine.scenes().loadBuildList(engine.assets().root() / "scenes" / "build.json")) {
        renderFrames(state, engine, biggestScene(engine), state.range(0) != 0);
    } else {
        state.SkipWithError("no build list");
    }
    Log::setEchoToStderr(true);
}
BENCHMARK(Render_SceneFrames)
    ->ArgName("instanced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

void Render_SyntheticTownFrames(benchmark::State& state) {
    if (!Window::displayNamed()) {
        state.SkipWithError("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): run it under xvfb-run");
        return;
    }
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    Engine engine;
    engine.scenes().addText("Town", syntheticTown(static_cast<int>(state.range(0))));
    renderFrames(state, engine, "Town", state.range(1) != 0);
    Log::setEchoToStderr(true);
}
BENCHMARK(Render_SyntheticTownFrames)
    ->ArgNames({"shapes", "instanced"})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
} // namespace errands
