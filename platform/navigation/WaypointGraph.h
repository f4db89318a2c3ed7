#pragma once

#include "platform/core/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace errands {

// A box that walkers may not pass through: a wall, a counter, a shelf. Centre and rotation in world space, half
// extents along its own axes.
struct WallBox {
    std::string name;
    Vec3 centre;
    Quat rotation;
    Vec3 halfExtents;
};

// Named points joined by two-way links, and the shortest ways between them. Knows no scene: the Navigation
// component builds one from its children.
class WaypointGraph {
public:
    struct Point {
        std::string name;
        Vec3 at;
    };
    // A link that passes through a wall: the indices of its two points and the wall's name.
    struct Blocked {
        int from = 0;
        int to = 0;
        std::string wall;
    };
    // The space a walker takes along a link: `radius` round its centre line, from `low` to `high` over the
    // link's own height. A wall lower than `low` (a kerb, the ground itself) is stepped over.
    struct Body {
        float radius = 0.25f;
        float low = 0.3f;
        float high = 1.5f;
    };

    int addPoint(std::string name, Vec3 at);
    // Joins two points both ways; false (and no link) for an index out of range, a point to itself or a link
    // that is already there.
    bool link(int a, int b);

    int size() const { return static_cast<int>(points_.size()); }
    const Point& point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    const std::vector<std::pair<int, int>>& links() const { return links_; }
    const std::vector<int>& neighbours(int i) const { return next_[static_cast<std::size_t>(i)]; }

    // The points from `from` to `to` (both included) along the shortest chain of links; empty when they are not
    // joined or an index is out of range.
    std::vector<int> shortestPath(int from, int to) const;
    // The points in order of their distance from `at` (nearest first), ties by index.
    std::vector<int> byDistance(Vec3 at) const;

    // Every link whose walker would pass through one of the walls.
    std::vector<Blocked> blockedLinks(const std::vector<WallBox>& walls, const Body& body) const;
    // Whether a walker going from a to b (its feet at their heights) passes through the wall.
    static bool crosses(Vec3 a, Vec3 b, const WallBox& wall, const Body& body);

private:
    std::vector<Point> points_;
    std::vector<std::pair<int, int>> links_;
    std::vector<std::vector<int>> next_;
};

} // namespace errands
