// The whole game played by the autoplay player: headless (how much faster than real time it runs), and in the
// window (the slowest frames of errands 1, 3, 5 and 7, in the real town and shops). The window one needs a display:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 errands-bench
//   --benchmark_filter=Autoplay_WindowErrands
#include "app/Autoplay.h"
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace errands {
namespace {

using Clock = std::chrono::steady_clock;

// An engine ready for a game: the game's types, its build list (`first` its first scene) and the autoplay's script,
// or nothing (the benchmark is skipped, saying why).
std::optional<nlohmann::json> prepareGame(benchmark::State& state, Engine& engine, std::string& first) {
    registerGameTypes(TypeRegistry::global());
    if (!engine.scenes().loadBuildList(engine.assets().root() / "scenes" / "build.json") ||
        engine.scenes().names().empty()) {
        state.SkipWithError("no build list");
        return std::nullopt;
    }
    first = engine.scenes().names().front();
    std::string error;
    auto script = Autoplay::loadScript(engine.assets().root() / "autoplay.json", error);
    if (!script) {
        state.SkipWithError(error.c_str());
    }
    return script;
}

// The front end and all ten errands, headless. One iteration is one whole game. With the argument 1 the network
// is taken as reachable without asking the system (once a second), to show what that check costs.
void Autoplay_Full(benchmark::State& state) {
    Log::setEchoToStderr(false);
    double gameSeconds = 0;
    double wallSeconds = 0;
    std::size_t completed = 0;
    for (auto _ : state) {
        Engine engine;
        std::string first;
        auto s = prepareGame(state, engine, first);
        if (!s) {
            break;
        }
        if (state.range(0) != 0) {
            engine.device().overrideReachability(true);
        }
        Autoplay player(engine, std::move(*s), AutoplayPlan{}, [](const std::string&) {});
        const auto begin = Clock::now();
        if (player.run(first) != 0) {
            state.SkipWithError(("the autoplay got stuck: " + player.failure()).c_str());
            break;
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
        gameSeconds += engine.time().time();
        completed = player.results().size();
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s"] =
        gameSeconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["activities"] = static_cast<double>(completed);
    Log::setEchoToStderr(true);
}
BENCHMARK(Autoplay_Full)->ArgName("reachabilityFixed")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);

// The errand the gameplay scene is running (its one active activity), or -1.
int runningErrand(const Engine& engine) {
    if (engine.activeScene() != "Game Play") {
        return -1;
    }
    const SceneObject* container = engine.findRoot("Activities");
    for (int i = 0; container && i < container->childCount(); ++i) {
        if (container->child(i)->activeSelf()) {
            return i;
        }
    }
    return -1;
}

// Plays up to errand 7 in a 1280 x 720 window without vsync; the frames of errands 1, 3, 5 and 7 are drawn and timed
// (step, 3D view, HUD, swap), the others only stepped. Reports each errand's 5th-percentile frame rate: 95 % of
// its frames were at least that fast. The argument 0 draws every shape with a call of its own, 1 instanced.
void Autoplay_WindowErrands(benchmark::State& state) {
    if (!Window::displayNamed()) {
        state.SkipWithError("no display ($DISPLAY and $WAYLAND_DISPLAY are unset): run it under xvfb-run");
        return;
    }
    Log::setEchoToStderr(false);
    constexpr std::array<int, 4> kErrands{1, 3, 5, 7};
    constexpr int kWarmup = 30; // frames of each errand not timed (its first draws build GPU buffers)
    std::array<std::vector<double>, kErrands.size()> frameSeconds;
    // Each errand's frame with the most model triangles, and what they were by model file.
    std::array<std::map<std::string, std::size_t>, kErrands.size()> heaviest;
    std::array<std::size_t, kErrands.size()> heaviestTriangles{};
    for (auto _ : state) {
        Engine engine;
        std::string first;
        auto s = prepareGame(state, engine, first);
        if (!s) {
            break;
        }
        Window window(engine);
        WindowOptions options;
        options.vsync = false;
        if (!window.open(options)) {
            state.SkipWithError("no window could be opened");
            break;
        }
        window.sceneRenderer().setInstancing(state.range(0) != 0);
        AutoplayPlan plan;
        plan.stopAfter = kErrands.back();
        Autoplay player(engine, std::move(*s), plan, [](const std::string&) {});
        std::array<int, kErrands.size()> seen{};
        player.setFrame([&](float dt) {
            const auto begin = Clock::now();
            window.pumpEvents();
            engine.step(dt);
            const auto at = std::find(kErrands.begin(), kErrands.end(), runningErrand(engine));
            if (at == kErrands.end()) {
                return true;
            }
            window.draw(dt);
            window.present();
            const auto k = static_cast<std::size_t>(at - kErrands.begin());
            if (++seen[k] > kWarmup) {
                frameSeconds[k].push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            }
            if (const std::size_t t = window.sceneRenderer().lastModelTriangles(); t > heaviestTriangles[k]) {
                heaviestTriangles[k] = t;
                heaviest[k] = window.sceneRenderer().lastModelTrianglesByFile();
            }
            return true;
        });
        const int code = player.run(first);
        window.close();
        if (code != 0) {
            state.SkipWithError(("the autoplay got stuck: " + player.failure()).c_str());
            break;
        }
    }
    for (std::size_t k = 0; k < kErrands.size(); ++k) {
        auto& times = frameSeconds[k];
        const std::string errand = std::to_string(kErrands[k]);
        if (times.empty()) {
            state.counters["p5_fps_" + errand] = 0;
            continue;
        }
        std::sort(times.begin(), times.end());
        const double slow = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        double sum = 0;
        for (double t : times) {
            sum += t;
        }
        state.counters["p5_fps_" + errand] = 1 / slow;
        state.counters["mean_fps_" + errand] = static_cast<double>(times.size()) / sum;
        state.counters["frames_" + errand] = static_cast<double>(times.size());
        state.counters["model_triangles_" + errand] = static_cast<double>(heaviestTriangles[k]);
        // What the models cost at the errand's heaviest frame, most first (on stderr, beside the table).
        std::vector<std::pair<std::size_t, std::string>> byFile;
        for (const auto& [file, n] : heaviest[k]) {
            byFile.emplace_back(n, file);
        }
        std::sort(byFile.rbegin(), byFile.rend());
        std::string line =
            "errand " + errand + ", most model triangles in a frame: " + std::to_string(heaviestTriangles[k]) + " =";
        for (std::size_t i = 0; i < byFile.size() && i < 8; ++i) {
            line += " " + byFile[i].second + " " + std::to_string(byFile[i].first) + ",";
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    Log::setEchoToStderr(true);
}
BENCHMARK(Autoplay_WindowErrands)
    ->ArgName("instanced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
} // namespace errands
