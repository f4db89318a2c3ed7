/*
 * Finds walking routes through a scene from waypoint objects and the solid colliders around them.
 * path tries the straight line first, and only when a wall blocks it builds the graph, picks an
 * entry and an exit waypoint, and trims the chain between them. Its sight tests go through clear,
 * which reads a short-lived cache of wall boxes, whereas the graph is built afresh from the
 * children on each call. The same graph and wall code also serves the data checks, faults and
 * linksThroughWalls.
 */
#include "platform/navigation/Navigation.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <functional>
#include <map>

namespace errands {

namespace {

// How many of the nearest waypoints are tried for one in clear sight before the nearest is taken anyway.
constexpr std::size_t kSightTries = 8;

// Visits an object before its children. An inactive object cuts off its whole subtree unless
// includeInactive is set.
void forEachUnder(SceneObject& o, bool includeInactive, const std::function<void(SceneObject&)>& f) {
    if (!includeInactive && !o.activeSelf()) {
        return;
    }
    f(o);
    for (int i = 0; i < o.childCount(); ++i) {
        forEachUnder(*o.child(i), includeInactive, f);
    }
}

std::map<std::string, int> indexByName(const WaypointGraph& g) {
    std::map<std::string, int> byName;
    for (int i = 0; i < g.size(); ++i) {
        // emplace keeps the entry already there, so when two waypoints share a name, links go to
        // the first child.
        byName.emplace(g.point(i).name, i);
    }
    return byName;
}

} // namespace

WaypointGraph Navigation::graph() const {
    WaypointGraph g;
    for (int i = 0; i < object().childCount(); ++i) {
        const SceneObject& c = *object().child(i);
        g.addPoint(c.name(), c.position());
    }
    const auto byName = indexByName(g);
    for (const auto& chain : links) {
        // Starting at 1 pairs each name with the one before it, so a chain of one name or none
        // adds nothing.
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const auto a = byName.find(chain[i - 1]);
            const auto b = byName.find(chain[i]);
            // An unknown name drops only the links it is part of: ["A", "X", "B", "C"] without an
            // X still joins B to C.
            if (a != byName.end() && b != byName.end()) {
                g.link(a->second, b->second);
            }
        }
    }
    return g;
}

std::vector<std::string> Navigation::faults() const {
    std::vector<std::string> out;
    const WaypointGraph g = graph();
    const auto byName = indexByName(g);
    for (std::size_t c = 0; c < links.size(); ++c) {
        const auto& chain = links[c];
        if (chain.size() < 2) {
            out.push_back("links[" + std::to_string(c) + "] joins nothing: a chain needs two waypoints or more");
        }
        for (const auto& name : chain) {
            if (!byName.count(name)) {
                out.push_back("links[" + std::to_string(c) + "]: no waypoint \"" + name + "\" among the children");
            }
        }
    }
    for (int i = 0; i < g.size(); ++i) {
        if (g.neighbours(i).empty()) {
            out.push_back("waypoint \"" + g.point(i).name + "\" has no link");
        }
    }
    return out;
}

std::vector<WallBox> Navigation::wallsOf(const std::vector<SceneObject*>& objects, bool includeInactive) {
    std::vector<WallBox> walls;
    for (SceneObject* root : objects) {
        forEachUnder(*root, includeInactive, [&](SceneObject& o) {
            // What moves (a body, a walker) is no wall: a walker never stands in its own way.
            if (o.getComponent<RigidBody>() || o.getComponent<CharacterController>()) {
                return;
            }
            for (const Collider* c : o.getComponents<Collider>()) {
                // Triggers are left out in either mode, while disabled colliders count only with
                // includeInactive.
                if (c->isTrigger() || !(includeInactive || c->enabled())) {
                    continue;
                }
                const Collider::Shape s = c->shapeFor(o.lossyScale());
                Vec3 half = s.halfExtents;
                if (s.kind == Collider::Shape::Kind::Sphere) {
                    half = {s.radius, s.radius, s.radius};
                } else if (s.kind == Collider::Shape::Kind::Capsule) {
                    // A capsule of radius 0.3 and height 1.8 gets the half extents 0.3, 0.9 and
                    // 0.3. Kinds other than box, sphere and capsule are skipped below.
                    half = {s.radius, s.height * 0.5f, s.radius};
                } else if (s.kind != Collider::Shape::Kind::Box) {
                    continue;
                }
                // The offset is in the object's own axes, so it is turned by the rotation before
                // being added to the position.
                walls.push_back({o.path(), o.position() + o.rotation() * s.offset, o.rotation(), half});
            }
        });
    }
    return walls;
}

std::vector<std::string> Navigation::linksThroughWalls(const std::vector<SceneObject*>& objects,
                                                       bool includeInactive) const {
    const WaypointGraph g = graph();
    std::vector<std::string> out;
    for (const auto& b : g.blockedLinks(wallsOf(objects, includeInactive), body())) {
        out.push_back("the link from waypoint \"" + g.point(b.from).name + "\" to \"" + g.point(b.to).name +
                      "\" passes through the wall \"" + b.wall + "\"");
    }
    return out;
}

const std::vector<WallBox>& Navigation::liveWalls() const {
    // Gathered again twice a second at most: walls come and go with whole errands, and walking the scene for
    // them every frame would cost more than all the walkers' steps.
    const double now = engine().time().time();
    // The last test covers a clock that has gone back: after a drop from 100 to 0, the old walls
    // would otherwise be kept until the time passed 100 again.
    if (!wallsKnown_ || now - wallsAt_ >= kWallsSeconds || now < wallsAt_) {
        walls_ = wallsOf(engine().roots(), false);
        wallsAt_ = now;
        wallsKnown_ = true;
    }
    return walls_;
}

bool Navigation::clear(Vec3 a, Vec3 b) const {
    const auto& walls = liveWalls();
    return std::none_of(walls.begin(), walls.end(),
                        [&](const WallBox& w) { return WaypointGraph::crosses(a, b, w, body()); });
}

std::vector<Vec3> Navigation::path(Vec3 from, Vec3 to) const {
    if (clear(from, to)) {
        return {to};
    }
    const WaypointGraph g = graph();
    // Besides saving work, this guards inSight, whose fallback takes the front of a list that must
    // not be empty.
    if (g.size() == 0) {
        return {to};
    }
    const auto inSight = [&](Vec3 at) {
        const std::vector<int> order = g.byDistance(at);
        for (std::size_t i = 0; i < order.size() && i < kSightTries; ++i) {
            if (clear(at, g.point(order[i]).at)) {
                return order[i];
            }
        }
        return order.front();
    };
    std::vector<int> way = g.shortestPath(inSight(from), inSight(to));
    if (way.empty()) {
        return {to};
    }
    // Trims the chain from both ends. For the way 3, 5, 8, 2, if `from` sees 5 but not 8, and `to`
    // is seen from 8 but not from 5, the result is 5, 8 and then `to`.
    std::size_t first = 0;
    while (first + 1 < way.size() && clear(from, g.point(way[first + 1]).at)) {
        ++first;
    }
    std::size_t last = way.size() - 1;
    // Keeping last at or above first leaves at least one waypoint, which is needed because the
    // straight line is known to be blocked.
    while (last > first && clear(g.point(way[last - 1]).at, to)) {
        --last;
    }
    std::vector<Vec3> points;
    for (std::size_t i = first; i <= last; ++i) {
        points.push_back(g.point(way[i]).at);
    }
    points.push_back(to);
    return points;
}

Navigation* Navigation::of(const Engine& engine) {
    const auto& live = LiveComponents<Navigation>::of(engine);
    return live.empty() ? nullptr : live.front();
}

// Faults are only warned about: the component is already listed as live and serves paths with the
// links that do resolve.
void Navigation::onEnable() {
    LiveComponents<Navigation>::add(*this);
    for (const auto& f : faults()) {
        Log::warning(identify() + ": " + f);
    }
}

void Navigation::onDisable() {
    LiveComponents<Navigation>::remove(*this);
}

void Navigation::describe(TypeBuilder<Navigation>& t) {
    t.field("links", &Navigation::links).field("radius", &Navigation::radius);
}

void registerNavigationTypes(TypeRegistry& registry) {
    registry.add<Navigation>("Navigation");
}

} // namespace errands
