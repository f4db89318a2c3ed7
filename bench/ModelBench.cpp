// Models: frame rates of a synthetic street of 400 model instances and 20 skinned figures walking, in a 1280 x 720
// window (needs a display; run under Xvfb as RenderBench says), and what building a scene of models costs the first
// time and every time after (the file is parsed once; later builds only read it to see it is unchanged, and every
// instance after the first takes the engine's copy).
//
// The street's models are the benchmarks' own (bench/assets/models, made by art/Bench*.py), each at its kind's
// budget in art/README.md: a chest of drawers (furniture, 728 triangles), a street lamp (fixture, 520) and a person
// (2,916 triangles, 24 joints), each with its two stand-ins. Before and after in one run, interleaved:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 errands-bench
//   --benchmark_filter=Model_StreetFrames --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace errands {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path benchAssets() {
    return Engine::defaultAssetRoot().parent_path() / "bench" / "assets";
}

std::string num(float v) {
    return std::to_string(v);
}

// Two ways to see 400 things. Street (0): from eye height down a street 100 m long, the shops' furniture set out
// in four files on each side and a lamp every 4 m along both kerbs, the people walking towards the eye in the
// road: near things big, most small and far, as the town's errands see it. Square (1): from above, 20 x 20 things
// 2 m apart filling the view, nothing far (the first measurement's layout).
std::string street(int statics, int figures, int layout) {
    std::string objects = layout == 0 ? R"({"name": "Camera", "position": [0, 2.2, -6], "rotation": [8, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60}]})"
                                      : R"({"name": "Camera", "position": [0, 14, -22], "rotation": [30, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 60}]})";
    objects += R"(, {"name": "Ground", "position": [0, 0, 40], "scale": [120, 1, 120],
         "components": [{"type": "MeshRenderer", "shape": "plane", "color": [0.45, 0.62, 0.4]}]})";
    for (int i = 0; i < statics; ++i) {
        float x = 0, z = 0, turn = 180;
        const bool lamp = layout == 0 ? i % 5 == 4 : i % 2 == 1;
        if (layout == 0) {
            const int side = i % 2 ? 1 : -1;
            const int k = i / 2;
            if (lamp) {
                x = 3.2f * static_cast<float>(side);
                z = static_cast<float>(k / 5) * 4.0f;
            } else {
                x = static_cast<float>(side) * (4.5f + static_cast<float>(k % 4) * 1.2f);
                z = static_cast<float>(k / 4) * 2.5f;
                turn = side > 0 ? -90.0f : 90.0f;
            }
        } else {
            x = static_cast<float>(i % 20 - 10) * 2;
            z = static_cast<float>(i / 20) * 2;
        }
        objects += R"(, {"name": "Thing )" + std::to_string(i) + R"(", "model": ")" +
                   (lamp ? "fixtures/BenchLamp.glb" : "furniture/BenchCabinet.glb") + R"(", "position": [)" + num(x) +
                   ", 0, " + num(z) + R"(], "rotation": [0, )" + num(turn) + R"(, 0]})";
    }
    for (int i = 0; i < figures; ++i) {
        const float x = layout == 0 ? static_cast<float>(i % 4) * 1.1f - 1.65f : static_cast<float>(i - 10);
        const float z = layout == 0 ? 2.0f + static_cast<float>(i / 4) * 6.0f : -4.0f;
        objects += R"(, {"name": "Walker )" + std::to_string(i) + R"(", "model": "people/BenchFigure.glb",
                   "position": [)" +
                   num(x) + ", 0, " + num(z) + R"(], "rotation": [0, 180, 0], "components": [
                   {"type": "Animator", "controller": {"states": [{"name": "Walk", "loop": true,
                   "clip": "people/BenchFigure.glb#Walk"}]}}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

// Reports the mean frame rate and the slowest 5 % of frames' (95 % of frames were at least that fast). The last
// argument 0 draws every node at full detail, 1 draws small far ones by their stand-ins.
void Model_StreetFrames(benchmark::State& state) {
    if (!Window::displayNamed()) {
        state.SkipWithError("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): run it under xvfb-run");
        return;
    }
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    EngineConfig config;
    config.assetRoot = benchAssets();
    Engine engine(config);
    engine.scenes().addText("Street", street(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                             static_cast<int>(state.range(2))));
    Window window(engine);
    WindowOptions options;
    options.vsync = false;
    if (!window.open(options)) {
        state.SkipWithError("no window could be opened");
        return;
    }
    window.sceneRenderer().setModelStandIns(state.range(3) != 0);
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
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto begin = Clock::now();
        frame();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    std::sort(seconds.begin(), seconds.end());
    double sum = 0;
    for (double s : seconds) {
        sum += s;
    }
    state.counters["fps"] = static_cast<double>(seconds.size()) / std::max(sum, 1e-9);
    state.counters["p5_fps"] =
        seconds.empty() ? 0 : 1 / seconds[std::min(seconds.size() - 1, seconds.size() * 95 / 100)];
    state.counters["draws"] = window.sceneRenderer().lastDrawCalls();
    state.counters["triangles"] = static_cast<double>(window.sceneRenderer().lastModelTriangles());
    state.counters["objects"] = static_cast<double>(engine.objectCount());
    window.close();
    Log::setEchoToStderr(true);
}
BENCHMARK(Model_StreetFrames)
    ->ArgNames({"models", "figures", "square", "standIns"})
    ->ArgsProduct({{400}, {20}, {0, 1}, {0, 1}})
    ->Args({400, 0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// Builds a scene of `range(0)` models: the first build in a fresh engine (range(1) = 0) or again (1).
void Model_SceneBuild(benchmark::State& state) {
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    const std::string scene = street(static_cast<int>(state.range(0)), 0, 1);
    EngineConfig config;
    config.assetRoot = benchAssets();
    Engine warm(config);
    warm.scenes().addText("Street", scene);
    warm.loadScene("Street");
    for (auto _ : state) {
        if (state.range(1)) {
            warm.loadScene("Street");
        } else {
            state.PauseTiming();
            Engine cold(config);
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
