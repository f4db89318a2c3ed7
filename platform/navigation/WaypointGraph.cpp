/*
 * Keeps points by index with two-way links between them, finds shortest routes over those links
 * and tests the links against turned boxes. The point list and the neighbour lists grow together,
 * so one index serves both, and points must be added before they can be linked. Each link is also
 * stored once as a pair, which the wall check walks, while the route search uses the neighbour
 * lists.
 */
#include "platform/navigation/WaypointGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>

namespace errands {

int WaypointGraph::addPoint(std::string name, Vec3 at) {
    points_.push_back({std::move(name), at});
    next_.emplace_back();
    return size() - 1;
}

bool WaypointGraph::link(int a, int b) {
    if (a < 0 || b < 0 || a >= size() || b >= size() || a == b) {
        return false;
    }
    auto& fromA = next_[static_cast<std::size_t>(a)];
    // Searching one side is enough, because both neighbour lists are always written together
    // below.
    if (std::find(fromA.begin(), fromA.end(), b) != fromA.end()) {
        return false;
    }
    fromA.push_back(b);
    next_[static_cast<std::size_t>(b)].push_back(a);
    links_.emplace_back(a, b);
    return true;
}

std::vector<int> WaypointGraph::shortestPath(int from, int to) const {
    if (from < 0 || to < 0 || from >= size() || to >= size()) {
        return {};
    }
    // A*: the straight line to the goal never overestimates a way along links.
    const auto n = static_cast<std::size_t>(size());
    constexpr float kFar = std::numeric_limits<float>::infinity();
    std::vector<float> cost(n, kFar);
    // The start keeps -1, as no route back to it costs less than 0, and that ends the walk back
    // from the goal.
    std::vector<int> came(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const Vec3 goal = point(to).at;
    cost[static_cast<std::size_t>(from)] = 0;
    open.push({Vec3::distance(point(from).at, goal), from});
    while (!open.empty()) {
        const auto [guess, at] = open.top();
        open.pop();
        if (at == to) {
            break;
        }
        const float here = cost[static_cast<std::size_t>(at)];
        // The queue cannot lower an entry in place, so a cheaper way pushes a second one. Pushed
        // at cost 9 with 4 to go, an entry holds 13; once the cost drops to 7, 13 exceeds 11 and
        // it is skipped.
        if (guess > here + Vec3::distance(point(at).at, goal) + 1e-4f) {
            continue; // a stale entry: a shorter way here was found since
        }
        for (int next : neighbours(at)) {
            const float c = here + Vec3::distance(point(at).at, point(next).at);
            if (c < cost[static_cast<std::size_t>(next)]) {
                cost[static_cast<std::size_t>(next)] = c;
                came[static_cast<std::size_t>(next)] = at;
                open.push({c + Vec3::distance(point(next).at, goal), next});
            }
        }
    }
    // When from equals to, the cost is 0 and the result is that single point.
    if (cost[static_cast<std::size_t>(to)] == kFar) {
        return {};
    }
    std::vector<int> way;
    for (int at = to; at != -1; at = came[static_cast<std::size_t>(at)]) {
        way.push_back(at);
    }
    std::reverse(way.begin(), way.end());
    return way;
}

std::vector<int> WaypointGraph::byDistance(Vec3 at) const {
    std::vector<int> order(static_cast<std::size_t>(size()));
    std::iota(order.begin(), order.end(), 0);
    // Indices start in ascending order, so a stable sort leaves equally distant points by index.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Vec3::distance(point(a).at, at) < Vec3::distance(point(b).at, at); });
    return order;
}

std::vector<WaypointGraph::Blocked> WaypointGraph::blockedLinks(const std::vector<WallBox>& walls,
                                                                const Body& body) const {
    std::vector<Blocked> blocked;
    for (const auto& [a, b] : links_) {
        // A link that crosses two walls is listed twice, once with each name.
        for (const auto& wall : walls) {
            if (crosses(point(a).at, point(b).at, wall, body)) {
                blocked.push_back({a, b, wall.name});
            }
        }
    }
    return blocked;
}

bool WaypointGraph::crosses(Vec3 a, Vec3 b, const WallBox& wall, const Body& body) {
    // The walker's centre line against the wall grown by the walker's half sizes (exact for walls turned about
    // the vertical only, which is all a town has), by slabs in the wall's own axes.
    const float half = (body.high - body.low) * 0.5f;
    // Raises the line from the feet to the middle of the body: low 0.3 and high 1.5 give half 0.6
    // and a lift of 0.9.
    const Vec3 lift{0, body.low + half, 0};
    const Quat toLocal = wall.rotation.inverse();
    const Vec3 p = toLocal * (a + lift - wall.centre);
    const Vec3 q = toLocal * (b + lift - wall.centre);
    const Vec3 grown = wall.halfExtents + Vec3{body.radius, half, body.radius};
    const Vec3 d = q - p;
    float enter = 0;
    float leave = 1;
    const float from[3] = {p.x, p.y, p.z};
    const float way[3] = {d.x, d.y, d.z};
    const float extent[3] = {grown.x, grown.y, grown.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Running parallel to this pair of faces, the line would divide by almost zero, so its
        // start alone decides.
        if (std::fabs(way[axis]) < 1e-9f) {
            if (std::fabs(from[axis]) >= extent[axis]) {
                return false;
            }
            continue;
        }
        // Fractions of the way from a to b: from -2, way 4 and extent 1 give 0.25 and 0.75.
        float t0 = (-extent[axis] - from[axis]) / way[axis];
        float t1 = (extent[axis] - from[axis]) / way[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // Equality counts as a miss, so merely touching the grown box does not block.
        if (enter >= leave) {
            return false;
        }
    }
    return true;
}

} // namespace errands
