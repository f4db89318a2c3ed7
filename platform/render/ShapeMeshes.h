#pragma once

#include "platform/render/Gl.h"

#include <array>
#include <cstddef>

namespace errands {

// The built-in shapes, each filling the unit box. The round shapes come with fewer facets too, for when they are a
// few pixels across; a sphere has as many facets around as the cylinder of the same detail, so a capsule's caps
// meet its middle.
enum class MeshKind { Box, Sphere, Cylinder, Plane, Quad, SphereMid, SphereLow, CylinderMid, CylinderLow, Count };

// Whether the light is the same at every corner of each face (boxes, planes, quads).
constexpr bool flatFaced(MeshKind kind) {
    return kind == MeshKind::Box || kind == MeshKind::Plane || kind == MeshKind::Quad;
}

// One shape on the GPU: positions and normals (attributes 0 and 1), indexed triangles.
struct ShapeMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0; // indices
};

// Every built-in shape uploaded once, for the renderer's whole life.
class ShapeMeshes {
public:
    ShapeMeshes();
    ~ShapeMeshes();
    ShapeMeshes(const ShapeMeshes&) = delete;
    ShapeMeshes& operator=(const ShapeMeshes&) = delete;

    const ShapeMesh& operator[](MeshKind kind) const { return meshes_[static_cast<std::size_t>(kind)]; }

private:
    std::array<ShapeMesh, static_cast<std::size_t>(MeshKind::Count)> meshes_{};
};

// Which way the front faces of the next draws wind. Every mesh winds counter-clockwise seen from outside; the view
// mirrors depth, so fronts turn clockwise, and a negative scale turns them back.
class FrontFace {
public:
    // Clockwise, as the frame starts.
    void reset();
    void follow(bool mirrored);

private:
    bool counterClockwise_ = false;
};

} // namespace errands
