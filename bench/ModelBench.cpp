// Models: frames per second of a synthetic street of 400 model instances and 20 skinned figures walking, in a
// 1280 x 720 window (needs a display; run under Xvfb as RenderBench says), and what building a scene of models
// costs the first time and every time after (the file is parsed once; later builds only read it to see it is
// unchanged, and every instance after the first takes the engine's copy).
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace errands {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string street(int statics, int figures) {
    std::string objects = R"({"name": "Camera", "position": [0, 14, -22], "rotation": [30, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Ground", "position": [0, 0, 20], "scale": [80, 1, 80],
         "components": [{"type": "MeshRenderer", "shape": "plane", "color": [0.45, 0.62, 0.4]}]})";
    for (int i = 0; i < statics; ++i) {
        const int x = i % 20 - 10;
        const int z = i / 20;
        objects += R"(, {"name": "Thing )" + std::to_string(i) + R"(", "model": ")" +
                   (i % 2 ? "fixtures/Door.glb" : "furniture/Stove.glb") + R"(", "position": [)" +
                   std::to_string(x * 2) + ", 0, " + std::to_string(z * 2) + R"(], "rotation": [0, 180, 0]})";
    }
    for (int i = 0; i < figures; ++i) {
        objects += R"(, {"name": "Walker )" + std::to_string(i) + R"(", "model": "people/Walker.glb", "position": [)" +
                   std::to_string(i - 10) + R"(, 0, -4], "rotation": [0, 180, 0], "components": [{"type": "Animator",
                   "controller": {"states": [{"name": "Walk", "loop": true, "clip": "people/Walker.glb#Walk"}]}}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

void Model_StreetFrames(benchmark::State& state) {
    if (!Window::displayNamed()) {
        state.SkipWithError("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): run it under xvfb-run");
        return;
    }
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    Engine engine;
    engine.scenes().addText("Street", street(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    Window window(engine);
    WindowOptions options;
    options.vsync = false;
    if (!window.open(options)) {
        state.SkipWithError("no window could be opened");
        return;
    }
    engine.loadScene("Street");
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
    state.counters["draws"] = window.sceneRenderer().lastDrawCalls();
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    window.close();
    Log::setEchoToStderr(true);
}
BENCHMARK(Model_StreetFrames)
    ->ArgNames({"models", "figures"})
    ->Args({400, 20})
    ->Args({400, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// Builds a scene of `range(0)` stoves: the first build in a fresh engine (range(1) = 0) or again (1).
void Model_SceneBuild(benchmark::State& state) {
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    const std::string scene = street(static_cast<int>(state.range(0)), 0);
    Engine warm;
    warm.scenes().addText("Street", scene);
    warm.loadScene("Street");
    for (auto _ : state) {
        if (state.range(1)) {
            warm.loadScene("Street");
        } else {
            state.PauseTiming();
            Engine cold;
            cold.scenes().addText("Street", scene);
            state.ResumeTiming();
            cold.loadScene("Street");
            state.PauseTiming();
        }
        if (!state.range(1)) {
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(warm.objectCount());
    Log::setEchoToStderr(true);
}
BENCHMARK(Model_SceneBuild)
    ->ArgNames({"models", "again"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace errands
