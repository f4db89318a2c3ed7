#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/navigation/WaypointGraph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace errands {

class Engine;
class SceneObject;
template <class T> class TypeBuilder;
class TypeRegistry;

// The walking ways of a scene: each child of this object is a waypoint (where it stands), and `links` joins
// them, each entry a chain of child names walked in either direction (["Kitchen", "Hall", "Front Door"] joins
// Kitchen to Hall and Hall to Front Door). Walkers ask `path` for the way from where they are to where they go.
//
// Walls are the solid colliders that move with nothing (no RigidBody or CharacterController on their object): boxes as they are,
// spheres and capsules by their bounding boxes.
class Navigation : public Component {
public:
    std::vector<std::vector<std::string>> links;
    // Half the width of a walker: how far its centre line keeps from a wall.
    float radius = 0.25f;

    // The points to walk through from `from` to `to`, `to` the last of them: just `to` when the line between
    // them is clear of walls, else into the graph at the nearest waypoint in clear sight of `from`, along the
    // shortest chain of links, and out at the nearest one in clear sight of `to` (a waypoint passed by when the
    // next is in sight already is left out). When no chain joins them, `to` alone.
    std::vector<Vec3> path(Vec3 from, Vec3 to) const;
    // Whether a walker passes from a to b without entering a wall of the scene (as it was up to half a second ago).
    bool clear(Vec3 a, Vec3 b) const;

    // The graph of the children as they stand now. Names in `links` that are no child are reported by
    // `faults` and left out.
    WaypointGraph graph() const;
    // What is wrong with the links' data: one line per chain shorter than two names, name that is no child,
    // and waypoint no link reaches.
    std::vector<std::string> faults() const;
    // The links that pass through a wall among `objects` and their children: one line each, naming both
    // waypoints and the wall's object path. `includeInactive` counts walls of inactive objects too (the scene
    // check looks at every wall any part of the game may switch on).
    std::vector<std::string> linksThroughWalls(const std::vector<SceneObject*>& objects, bool includeInactive) const;
    // The walls among `objects` and their children.
    static std::vector<WallBox> wallsOf(const std::vector<SceneObject*>& objects, bool includeInactive);

    // The scene's live graph (the first, when there are several), or nullptr.
    static Navigation* of(const Engine& engine);

    WaypointGraph::Body body() const { return {radius, kLow, kHigh}; }
    static constexpr float kLow = 0.3f;
    static constexpr float kHigh = 1.5f;

    static void describe(TypeBuilder<Navigation>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    const std::vector<WallBox>& liveWalls() const;

    mutable std::vector<WallBox> walls_;
    static constexpr double kWallsSeconds = 0.5;
    mutable double wallsAt_ = 0;
    mutable bool wallsKnown_ = false;
};

// Registers Navigation.
void registerNavigationTypes(TypeRegistry& registry);

} // namespace errands
