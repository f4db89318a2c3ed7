/*
 * Collects a frame's shapes into an opaque and a transparent list, then trims both to the view.
 * add() builds each item's matrices and files it by alpha, and addCapsule() calls it for three
 * parts. cull() tests bounding spheres against the view's planes, notes depth and radius, and
 * swaps round meshes for ones that suit their size on screen. It edits the lists in place, so they
 * must be cleared and refilled before culling for another view. Transparent items keep the order
 * they were added in.
 */
#include "platform/render/DrawList.h"

#include "platform/render/FrameView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace errands {

namespace {

using Plane = std::array<float, 4>;

// The view's six sides as planes (a, b, c, d) with the inside where a x + b y + c z + d >= 0.
std::array<Plane, 6> viewSides(const Mat4& viewProjection) {
    std::array<Plane, 6> sides{};
    // Inside means -w <= x, y, z <= w in clip space, so row 3 plus row k and row 3 minus row k
    // give the two planes of axis k.
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 4; ++c) {
            sides[static_cast<std::size_t>(2 * k)][static_cast<std::size_t>(c)] =
                viewProjection.at(3, c) + viewProjection.at(k, c);
            sides[static_cast<std::size_t>(2 * k + 1)][static_cast<std::size_t>(c)] =
                viewProjection.at(3, c) - viewProjection.at(k, c);
        }
    }
    // Unit normals make the plane equation a distance in world units, which inside() compares with
    // a radius.
    for (auto& p : sides) {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& v : p) {
            v /= length;
        }
    }
    return sides;
}

// Every mesh fills the unit box: half its diagonal, through the model's axes, bounds it.
float boundingRadius(const Mat4& m) {
    // Sums the squared lengths of the three axis columns, which rotation leaves alone: scale (2,
    // 1, 2) gives 9, so a radius of 1.5.
    float diagonal = 0;
    for (int c = 0; c < 3; ++c) {
        diagonal += m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c);
    }
    return 0.5f * std::sqrt(diagonal);
}

// Rejects only a sphere wholly behind one plane; one just outside a corner of the view may still
// pass.
bool inside(const std::array<Plane, 6>& sides, Vec3 centre, float radius) {
    return std::none_of(sides.begin(), sides.end(), [&](const Plane& p) {
        return p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius;
    });
}

// A capsule's parts decide together, so that their rims keep meeting.
MeshKind roundDetail(const DrawItem& item, const FrameView& view) {
    // The radius on screen: with pixelsAtOne 1000, a width of 1 gives 20 pixels at distance 25
    // (full detail), 10 at 50 (middle) and 5 at 100 (low). The distance floor avoids dividing by
    // zero at the eye.
    const float pixels =
        0.5f * item.roundWidth * view.pixelsAtOne / std::max((item.roundAt - view.eye).length(), 0.05f);
    const int level = pixels < 7 ? 2 : pixels < 20 ? 1 : 0;
    constexpr MeshKind spheres[3] = {MeshKind::Sphere, MeshKind::SphereMid, MeshKind::SphereLow};
    constexpr MeshKind cylinders[3] = {MeshKind::Cylinder, MeshKind::CylinderMid, MeshKind::CylinderLow};
    return (item.mesh == MeshKind::Sphere ? spheres : cylinders)[level];
}

} // namespace

void DrawList::clear() {
    opaque.clear();
    transparent.clear();
}

void DrawList::add(MeshKind mesh, Vec3 p, const Quat& q, Vec3 s, Color color, bool lit, float roundWidth,
                   Vec3 roundAt) {
    // The product is negative when one or three axes are flipped; two flips cancel out.
    DrawItem item{mesh, trs(p, q, s), normalMatrix(q, s), color, lit, s.x * s.y * s.z < 0};
    if (roundWidth >= 0) {
        item.roundWidth = roundWidth;
        item.roundAt = roundAt;
    } else {
        // A cylinder's height along y does not affect how round it looks, so only a sphere counts
        // it.
        const float across = std::max(std::abs(s.x), std::abs(s.z));
        item.roundWidth = mesh == MeshKind::Sphere ? std::max(across, std::abs(s.y)) : across;
        item.roundAt = p;
    }
    (color.a < 0.999f ? transparent : opaque).push_back(item);
}

void DrawList::addCapsule(Vec3 p, const Quat& q, Vec3 s, Color color) {
    const float width = std::max(std::abs(s.x), std::abs(s.z));
    // Scale (1, 3, 1) gives caps of 0.5 and a middle of 2, with spheres centred 1 above and below
    // p, 3 tall in all. When wider than tall, the middle is 0 and both spheres coincide, flattened
    // to the height.
    const float cap = std::min(width, std::abs(s.y)) * 0.5f;
    const float middle = std::max(std::abs(s.y) - 2 * cap, 0.0f);
    add(MeshKind::Cylinder, p, q, {s.x, middle, s.z}, color, true, width, p);
    for (const float side : {1.0f, -1.0f}) {
        add(MeshKind::Sphere, p + q * Vec3{0, side * middle * 0.5f, 0}, q, {s.x, 2 * cap, s.z}, color, true, width, p);
    }
}

void DrawList::cull(const FrameView& view) {
    cull(opaque, view);
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.radius < b.radius;
    });
    cull(transparent, view);
}

// Leaves in each item kept the distance from the eye to its bounds, and picks the facets of the round ones.
void DrawList::cull(std::vector<DrawItem>& items, const FrameView& view) {
    const auto sides = viewSides(view.viewProjection);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DrawItem& item = items[i];
        const Vec3 centre = item.model.translation();
        const float radius = boundingRadius(item.model);
        if (!inside(sides, centre, radius)) {
            continue;
        }
        // Clamped so that bounds holding the eye tie at 0, which lets the sort fall through to
        // radius.
        item.depth = std::max((centre - view.eye).length() - radius, 0.0f);
        item.radius = radius;
        if (item.mesh == MeshKind::Sphere || item.mesh == MeshKind::Cylinder) {
            item.mesh = roundDetail(item, view);
        }
        // kept never passes i, so no unread item is overwritten.
        items[kept++] = item;
    }
    items.resize(kept);
}

} // namespace errands
