// Scenario C (trigger volumes), on the engine's real colliders, kinematic bodies and trigger callbacks.
// One benchmark iteration is one frame: the bodies are placed by code, then engine.step runs the physics step
// and delivers the frame's callbacks.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include "ScenarioRandom.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace errands {
namespace {

constexpr int kBodies = 50;
constexpr float kWidth = 100;

using bench::kFrame;
using bench::lcg;
using bench::seedOf;
using bench::unit;

// Sits on each volume and counts what it is told.
class VolumeCounter : public Component {
public:
    static inline std::uint64_t enters = 0;
    static inline std::uint64_t leaves = 0;

protected:
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerLeave(Collider&) override { ++leaves; }
};

struct Mover {
    SceneObject* object;
    float x, z, vx, vz;
};

// Reflects the velocity and clamps the position at a border of [0, limit].
void bounce(float& p, float& v, float limit) {
    if (p < 0) {
        p = 0;
        v = -v;
    } else if (p > limit) {
        p = limit;
        v = -v;
    }
}

// Volumes in rows of 25, 4 m apart; the field is as deep as the rows (80 m for 500), so every size has the same
// density of volumes and about the same number of enters.
void ScenarioC_Triggers(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int volumes = static_cast<int>(state.range(0));
    const float depth = 4.0f * static_cast<float>((volumes + 24) / 25);
    Engine engine;
    VolumeCounter::enters = 0;
    VolumeCounter::leaves = 0;
    for (int k = 0; k < volumes; ++k) {
        SceneObject& volume = engine.createObject("Volume");
        volume.setPosition({2.0f + 4.0f * static_cast<float>(k % 25), 0, 2.0f + 4.0f * static_cast<float>(k / 25)});
        auto& box = volume.addComponent<BoxCollider>();
        box.setSize({2, 2, 2});
        box.setTrigger(true);
        volume.addComponent<VolumeCounter>();
    }
    std::vector<Mover> movers;
    for (std::uint32_t j = 0; j < kBodies; ++j) {
        std::uint32_t s = seedOf(j);
        double u[4];
        for (double& value : u) {
            s = lcg(s);
            value = unit(s);
        }
        const double heading = 2 * std::numbers::pi * u[2];
        const double speed = 4 + 8 * u[3];
        SceneObject& body = engine.createObject("Body");
        body.addComponent<SphereCollider>().setRadius(0.5f);
        body.addComponent<RigidBody>().isKinematic = true;
        Mover m{&body, static_cast<float>(kWidth * u[0]), static_cast<float>(depth * u[1]),
                static_cast<float>(speed * std::cos(heading)), static_cast<float>(speed * std::sin(heading))};
        body.setPosition({m.x, 0, m.z});
        movers.push_back(m);
    }

    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        for (auto& m : movers) {
            m.x += m.vx * kFrame;
            m.z += m.vz * kFrame;
            bounce(m.x, m.vx, kWidth);
            bounce(m.z, m.vz, depth);
            m.object->setPosition({m.x, 0, m.z});
        }
        engine.step(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // An exact sphere-versus-box count gives 2,919 / 2,890 enters / leaves for 100 volumes, 2,914 / 2,883 for 500
    // and 2,927 / 2,896 for 2,000; Bullet's margins may shift it a little.
    state.counters["enters"] = static_cast<double>(VolumeCounter::enters);
    state.counters["leaves"] = static_cast<double>(VolumeCounter::leaves);
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
    state.SetLabel("enters=" + std::to_string(VolumeCounter::enters) +
                   " leaves=" + std::to_string(VolumeCounter::leaves));
}
BENCHMARK(ScenarioC_Triggers)->Arg(100)->Arg(500)->Arg(2000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace errands
