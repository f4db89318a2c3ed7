// Scenarios A (per-frame updates) and B (timed sequences), run on the engine's real
// components and sequences. One benchmark iteration is one frame.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"

#include "BareToggler.h"
#include "ScenarioRandom.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace errands {
namespace {

using bench::kFrame;
using bench::lcg;
using bench::seedOf;
using bench::unit;

// Engine-driven twin of BareToggler: the arithmetic is the same, so both scenarios must reach the
// same toggle count.
class Toggler : public Component {
public:
    double t = 0;
    bool flag = false;
    // Shared by all instances and kept between benchmark runs, so a scenario sets it to 0 before
    // it creates objects.
    static inline std::uint64_t toggles = 0;

protected:
    void update() override {
        t += engine().time().deltaTime();
        if (t >= 1) {
            t -= 1;
            flag = !flag;
            ++toggles;
        }
    }
};

class Worker : public Component {
public:
    static inline std::uint64_t work = 0;

    // Endless coroutine: `s` lives in its frame, so each worker walks its own random sequence.
    // unit(s) is in [0, 1), which makes a wait run from 0.05 s to about 0.5 s. A resume is counted
    // after its wait, not when the task starts.
    Task run(std::uint32_t s) {
        while (true) {
            s = lcg(s);
            co_await waitSeconds(static_cast<float>(0.05 + 0.45 * unit(s)));
            ++work;
        }
    }
};

// `seconds` is the total over all timed frames. For example, 0.5 s over 2,000 frames is 250 us per
// frame; with 1,000 objects that is 2,000,000 updates at 250 ns each.
void reportTime(benchmark::State& state, double seconds, double items, const char* perItemName) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = seconds * 1e6 / frames;
    state.counters[perItemName] = seconds * 1e9 / items;
}

void ScenarioA_Updates(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine engine;
    Toggler::toggles = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto& c = engine.createObject("Toggler").addComponent<Toggler>();
        double whole = 0;
        // Keeps only the fraction (i = 1 gives 0.618, i = 2 gives 0.236), so the toggles spread
        // over the frames instead of all falling in the same one.
        c.t = std::modf(static_cast<double>(i) * 0.6180339887, &whole);
    }
    // Warm-up, left out of the time but not out of the checksum: 100 + 2,000 frames at 1/60 s are
    // 35 s, hence 35 toggles per object.
    engine.runFrames(100, kFrame);
    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        engine.step(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // The checksum is printed exactly in the label: 35 * N toggles over the 2,100 frames.
    state.counters["toggles"] = static_cast<double>(Toggler::toggles);
    state.SetLabel("toggles=" + std::to_string(Toggler::toggles) + " expected=" + std::to_string(35 * n));
    reportTime(state, seconds, static_cast<double>(n) * static_cast<double>(state.iterations()), "ns_per_update");
}
// The expected count in the label holds only for 2,000 iterations; change it together with this
// number or the warm-up.
BENCHMARK(ScenarioA_Updates)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Same start phases, warm-up and frame count as ScenarioA_Updates, so the gap between the two
// ns_per_update values is what the engine adds.
void ScenarioA_BareLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<bench::BareUpdatable>> objects;
    bench::resetBareToggles();
    for (std::size_t i = 0; i < n; ++i) {
        double whole = 0;
        objects.push_back(bench::makeBareToggler(std::modf(static_cast<double>(i) * 0.6180339887, &whole)));
    }
    auto frame = [&] {
        for (auto& o : objects) {
            o->update(kFrame);
        }
    };
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        frame();
        // Compiler barrier: the updates' memory writes count as observed, so they stay inside the
        // timed stretch.
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["toggles"] = static_cast<double>(bench::bareToggles());
    state.SetLabel("toggles=" + std::to_string(bench::bareToggles()) + " expected=" + std::to_string(35 * n));
    reportTime(state, seconds, static_cast<double>(n) * static_cast<double>(state.iterations()), "ns_per_update");
}
BENCHMARK(ScenarioA_BareLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void ScenarioB_Sequences(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const auto n = static_cast<std::uint32_t>(state.range(0));
    Engine engine;
    Worker::work = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        auto& w = engine.createObject("Worker").addComponent<Worker>();
        // seedOf multiplies by an odd number, so no two workers get the same seed.
        w.startTask(w.run(seedOf(i)));
    }
    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        engine.step(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // 21,139,843 resumes for N = 100,000, 2,114,099 for N = 10,000 and 211,472 for N = 1,000, within a few (waits
    // that end exactly on a frame boundary).
    state.counters["resumes"] = static_cast<double>(Worker::work);
    state.SetLabel("resumes=" + std::to_string(Worker::work));
    // Time is divided by resumes, not by workers, so the cost of frames in which a worker only
    // waits is included.
    reportTime(state, seconds, static_cast<double>(Worker::work), "ns_per_resume");
}
// 3,600 frames are 60 s of engine time; the resume counts noted above belong to this length.
BENCHMARK(ScenarioB_Sequences)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3600)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace errands

// Supplies main() for the benchmarks registered in the other files too, so it may appear only once
// in the program.
BENCHMARK_MAIN();
