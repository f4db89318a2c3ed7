// Frames per second of the window: engine step, 3D view, HUD and swap at 1280 x 720 without vsync, on the biggest
// scene of the build list ("Game Play" when it is there). Needs a display; under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" errands-bench --benchmark_filter=Render
#include "flow/GameTypes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneRenderer.h"
#include "platform/TypeRegistry.h"
#include "platform/Window.h"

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

void Render_SceneFrames(benchmark::State& state) {
    if (!Window::displayNamed()) {
        state.SkipWithError("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): run it under xvfb-run");
        return;
    }
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    Engine engine;
    if (!engine.scenes().loadBuildList(engine.assets().root() / "scenes" / "build.json")) {
        Log::setEchoToStderr(true);
        state.SkipWithError("no build list");
        return;
    }
    const std::string scene = biggestScene(engine);
    Window window(engine);
    WindowOptions options;
    options.vsync = false;
    if (scene.empty() || !window.open(options)) {
        Log::setEchoToStderr(true);
        state.SkipWithError("no window could be opened");
        return;
    }
    engine.loadScene(scene);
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
    Log::setEchoToStderr(true);
}
BENCHMARK(Render_SceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
} // namespace errands
