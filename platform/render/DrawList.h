#pragma once

#include "platform/core/Math.h"
#include "platform/render/Mat4.h"
#include "platform/render/ShapeMeshes.h"

#include <vector>

namespace errands {

struct FrameView;

// One built-in shape to draw this frame.
struct DrawItem {
    MeshKind mesh;
    Mat4 model;
    Mat3 normal;
    Color color;
    bool lit;
    bool mirrored; // a negative scale turns the faces inside out
    float depth = 0;
    float radius = 0; // of a sphere around it
    // How wide a round shape is and where it is, for the detail of its mesh (a capsule's parts share the capsule's).
    float roundWidth = 0;
    Vec3 roundAt{};
};

// The frame's shapes, opaque and see-through, as the scene gave them; cull() leaves those in view.
class DrawList {
public:
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;

    void clear();
    // A shape at p, turned by q, scaled by s; see-through when its colour is. `roundWidth` (when 0 or more) and
    // `roundAt` stand for the whole round shape this is part of.
    void add(MeshKind mesh, Vec3 p, const Quat& q, Vec3 s, Color color, bool lit = true, float roundWidth = -1,
             Vec3 roundAt = {});
    // A capsule keeps round caps under a tall scale: a cylinder between two spheres as wide as it is.
    void addCapsule(Vec3 p, const Quat& q, Vec3 s, Color color);

    // Drops the items wholly outside the view and puts the opaque ones in an order that lets the depth test turn
    // away hidden pixels before they are shaded: nearest first, and where the eye is inside several bounds (the
    // ground, the road on it, a room's floor and walls), the smaller first. What a round shape spans picks its
    // facets, none of them cut off by more than about a pixel at its rim.
    void cull(const FrameView& view);

private:
    static void cull(std::vector<DrawItem>& items, const FrameView& view);
};

} // namespace errands
