// Building the gameplay scene from its files (parse, prefabs and errand files merged, types looked up, objects and
// components made and their fields read), before anything is awoken. Cold: the first build in a process, nothing
// parsed or planned yet. Warm: the same files again, the plan kept from the build before.
#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace errands {
namespace {

namespace fs = std::filesystem;

// A folder of links to the build's assets under a name no build has seen: the loader keeps what it parsed by path,
// so every iteration reads and plans the files afresh, as a new process does.
fs::path freshAssetRoot(int n) {
    const fs::path root =
        fs::temp_directory_path() / ("errands-bench-assets-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(Engine::defaultAssetRoot())) {
        fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    return root;
}

void SceneLoad_GamePlay(benchmark::State& state) {
    const bool cold = state.range(0) == 0;
    Log::setEchoToStderr(false);
    registerGameTypes(TypeRegistry::global());
    std::size_t objects = 0;
    int n = 0;
    std::unique_ptr<Engine> engine;
    fs::path root;
    for (auto _ : state) {
        if (cold || !engine) {
            state.PauseTiming();
            engine.reset();
            if (!root.empty()) {
                std::error_code ignored;
                fs::remove_all(root, ignored);
            }
            root = cold ? freshAssetRoot(n++) : Engine::defaultAssetRoot();
            EngineConfig config;
            config.assetRoot = root;
            engine = std::make_unique<Engine>(config);
            if (!engine->scenes().loadBuildList(root / "scenes" / "build.json")) {
                state.SkipWithError("no build list");
                break;
            }
            if (!cold) {
                SceneLoader::build(*engine, *engine->scenes().find("Game Play")); // the plan the others reuse
            }
            state.ResumeTiming();
        }
        StagedScene staged = SceneLoader::build(*engine, *engine->scenes().find("Game Play"));
        objects = staged.objects.size();
        benchmark::DoNotOptimize(staged.objects.data());
    }
    engine.reset();
    if (cold && !root.empty()) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    state.counters["objects"] = static_cast<double>(objects);
    Log::setEchoToStderr(true);
}
BENCHMARK(SceneLoad_GamePlay)->ArgName("warm")->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace errands
