#pragma once

#include "platform/core/SceneCatalog.h"

#include <string>
#include <utility>
#include <vector>

namespace errands {

class Engine;
class SceneObject;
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

    // A scene's built-in shapes (MeshRenderers, shown at the start or later): the stand-ins still waiting for a
    // model, by the group they are in (the first two names of their path), and those kept on purpose (markers,
    // rings, beams, arrows, interface).
    struct Shapes {
        std::string scene;
        int standIns = 0;
        int kept = 0;
        std::vector<std::pair<std::string, int>> byGroup; // stand-ins only, in scene order
    };
    // The shapes of each scene checked so far, in the order checked.
    const std::vector<Shapes>& shapes() const { return shapes_; }
    static Shapes countShapes(const std::string& scene, const StagedScene& staged);

    // Every scene of the catalog, in build order. Each problem is one line naming the scene.
    std::vector<std::string> checkAll();
    std::vector<std::string> check(const std::string& scene);

    static constexpr float kStartSeconds = 1;
    // Where the gameplay scene's errand files are, beside the scene file.
    static constexpr const char* kErrandFolder = "errands";

private:
    void lookOver(const std::string& scene, const StagedScene& staged, std::vector<std::string>& problems) const;
    // Each errand in a file of its own, numbered by its place in the day, and every file of the folder included.
    void checkErrandFiles(const std::string& scene, const SceneCatalog::Source& source, const StagedScene& staged,
                          const SceneObject& container, std::vector<std::string>& problems) const;
    // A file in assets/cutscenes for every cutscene of the table, and no other.
    std::vector<std::string> checkCutsceneFiles() const;
    void start(const std::string& scene, bool gameplay, std::vector<std::string>& problems);

    Engine& engine_;
    std::vector<Shapes> shapes_;
};

} // namespace errands
