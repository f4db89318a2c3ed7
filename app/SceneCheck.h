#pragma once

#include <string>
#include <vector>

namespace errands {

class Engine;
struct StagedScene;

// Finds what would go wrong with the build's scenes before anyone plays them: each scene of the engine's catalog
// is built from its file (the loader names the file, object and field of bad data), then looked over for faults
// the loader cannot see (activities with no way to complete, buttons bound to nothing, trigger components without
// a trigger volume, a cutscene list out of order, ...), then started and run for a second of game time — the
// gameplay scene once per activity — and every error or warning logged meanwhile is reported too.
//
// Runs in the engine it is given; that engine's store is written (the activity index), so give it one of its own.
class SceneCheck {
public:
    explicit SceneCheck(Engine& engine) : engine_(engine) {}

    // Every scene of the catalog, in build order. Each problem is one line naming the scene.
    std::vector<std::string> checkAll();
    std::vector<std::string> check(const std::string& scene);

    static constexpr int kActivities = 10;
    static constexpr float kStartSeconds = 1;

private:
    void lookOver(const std::string& scene, const StagedScene& staged, std::vector<std::string>& problems) const;
    void start(const std::string& scene, bool gameplay, std::vector<std::string>& problems);

    Engine& engine_;
};

} // namespace errands
