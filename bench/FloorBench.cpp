// The floors of scenarios B and C: the same work and the same checksums as ScenarioB_Sequences and
// ScenarioC_Triggers, done by plain programs with no engine around them, so a run shows how far the engine is from
// what the work itself costs.
#include "ScenarioRandom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace errands::bench {
namespace {

// B: bare coroutines resumed from a bitmap timer wheel, one bucket per frame and one bit per sequence, so a
// frame's due sequences resume in start order by walking its bucket's bits.
class Wheel {
public:
    static constexpr std::uint64_t kFrames = 64; // longer than the longest wait (0.5 s = 30 frames)

    explicit Wheel(std::uint32_t sequences) : words_((sequences + 63) / 64), bits_(kFrames * words_) {
        times_.push_back(0);
    }

    // The engine's clock: game time summed in double from the float frame times.
    double timeOf(std::uint64_t frame) {
        while (times_.size() <= frame) {
            times_.push_back(times_.back() + static_cast<double>(kFrame));
        }
        return times_[frame];
    }

    // Files sequence i, waiting `seconds` from frame `frame`, under the first later frame that ends it (the
    // engine's rule: at least the wait, within 2e-7 of its length, has passed).
    void wait(std::uint32_t i, float seconds) {
        const double begin = timeOf(frame_);
        const double length = static_cast<double>(seconds) * (1 - 2e-7);
        std::uint64_t due = frame_ + std::max<std::uint64_t>(1, static_cast<std::uint64_t>(length / kFrame));
        while (timeOf(due) - begin < length) {
            ++due;
        }
        bits_[(due % kFrames) * words_ + i / 64] |= std::uint64_t{1} << (i % 64);
    }

    template <class Resume> void step(Resume&& resume) {
        ++frame_;
        std::uint64_t* bucket = &bits_[(frame_ % kFrames) * words_];
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t word = bucket[w];
            bucket[w] = 0;
            while (word != 0) {
                resume(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
                word &= word - 1;
            }
        }
    }

private:
    std::size_t words_;
    std::vector<std::uint64_t> bits_;
    std::vector<double> times_;
    std::uint64_t frame_ = 0;
};

struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

class WheelWait {
public:
    WheelWait(Wheel& wheel, std::uint32_t index, float seconds) : wheel_(wheel), index_(index), seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept { wheel_.wait(index_, seconds_); }
    void await_resume() const noexcept {}

private:
    Wheel& wheel_;
    std::uint32_t index_;
    float seconds_;
};

std::uint64_t floorWork = 0;

BareTask bareSequence(Wheel& wheel, std::uint32_t index, std::uint32_t s) {
    while (true) {
        s = lcg(s);
        co_await WheelWait(wheel, index, static_cast<float>(0.05 + 0.45 * unit(s)));
        ++floorWork;
    }
}

void ScenarioB_Floor(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    Wheel wheel(n);
    std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
    floorWork = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        handles.push_back(bareSequence(wheel, i, seedOf(i)).handle);
        handles.back().resume();
    }
    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        wheel.step([&](std::uint32_t i) { handles[i].resume(); });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["resumes"] = static_cast<double>(floorWork);
    state.SetLabel("resumes=" + std::to_string(floorWork));
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["ns_per_resume"] = seconds * 1e9 / static_cast<double>(floorWork);
    for (auto h : handles) {
        h.destroy();
    }
}
BENCHMARK(ScenarioB_Floor)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// C: the bodies looked up in the grid the volumes stand on, each candidate tested by the exact distance from the
// sphere's centre to the box (in float, as the engine's test), contacts kept per body.
constexpr int kBodies = 50;
constexpr float kWidth = 100;
constexpr float kRadius = 0.5f;
constexpr int kColumns = 25;

void bounce(float& p, float& v, float limit) {
    if (p < 0) {
        p = 0;
        v = -v;
    } else if (p > limit) {
        p = limit;
        v = -v;
    }
}

struct FloorBody {
    float x, z, vx, vz;
    std::array<int, 4> touching;
    int count = 0;
};

void ScenarioC_Floor(benchmark::State& state) {
    const int volumes = static_cast<int>(state.range(0));
    const int rows = (volumes + kColumns - 1) / kColumns;
    const float depth = 4.0f * static_cast<float>(rows);
    std::vector<FloorBody> bodies;
    for (std::uint32_t j = 0; j < kBodies; ++j) {
        std::uint32_t s = seedOf(j);
        double u[4];
        for (double& value : u) {
            s = lcg(s);
            value = unit(s);
        }
        const double heading = 2 * std::numbers::pi * u[2];
        const double speed = 4 + 8 * u[3];
        bodies.push_back({static_cast<float>(kWidth * u[0]),
                          static_cast<float>(depth * u[1]),
                          static_cast<float>(speed * std::cos(heading)),
                          static_cast<float>(speed * std::sin(heading)),
                          {},
                          0});
    }
    std::uint64_t enters = 0;
    std::uint64_t leaves = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        for (FloorBody& b : bodies) {
            b.x += b.vx * kFrame;
            b.z += b.vz * kFrame;
            bounce(b.x, b.vx, kWidth);
            bounce(b.z, b.vz, depth);
            // Volume (c, r) covers [1 + 4c, 3 + 4c] across and [1 + 4r, 3 + 4r] deep.
            std::array<int, 4> now{};
            int found = 0;
            const int c0 = std::max(0, static_cast<int>(std::floor((b.x - kRadius - 1) / 4)));
            const int c1 = std::min(kColumns - 1, static_cast<int>(std::floor((b.x + kRadius - 1) / 4)));
            const int r0 = std::max(0, static_cast<int>(std::floor((b.z - kRadius - 1) / 4)));
            const int r1 = std::min(rows - 1, static_cast<int>(std::floor((b.z + kRadius - 1) / 4)));
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    const int k = r * kColumns + c;
                    if (k >= volumes) {
                        continue;
                    }
                    const float dx = std::max(std::fabs(b.x - (2.0f + 4.0f * static_cast<float>(c))) - 1, 0.0f);
                    const float dz = std::max(std::fabs(b.z - (2.0f + 4.0f * static_cast<float>(r))) - 1, 0.0f);
                    if (dx * dx + dz * dz <= kRadius * kRadius && found < 4) {
                        now[static_cast<std::size_t>(found++)] = k;
                    }
                }
            }
            for (int i = 0; i < b.count; ++i) {
                if (std::find(now.begin(), now.begin() + found, b.touching[static_cast<std::size_t>(i)]) ==
                    now.begin() + found) {
                    ++leaves;
                }
            }
            for (int i = 0; i < found; ++i) {
                if (std::find(b.touching.begin(), b.touching.begin() + b.count, now[static_cast<std::size_t>(i)]) ==
                    b.touching.begin() + b.count) {
                    ++enters;
                }
            }
            b.touching = now;
            b.count = found;
        }
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["enters"] = static_cast<double>(enters);
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.SetLabel("enters=" + std::to_string(enters) + " leaves=" + std::to_string(leaves));
}
BENCHMARK(ScenarioC_Floor)->Arg(100)->Arg(500)->Arg(2000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace errands::bench
