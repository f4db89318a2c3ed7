#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Lighting.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShapeMeshes.h"

#include <array>
#include <cstddef>
#include <vector>

namespace errands {

struct FrameView;

// The opaque shapes, one instanced call per kind of mesh, facing and haze: each instance brings its own model and
// normal matrices, colour and lighting switch (the light and haze of Lighting).
class OpaqueBatches {
public:
    explicit OpaqueBatches(const ShapeMeshes& meshes);
    ~OpaqueBatches();
    OpaqueBatches(const OpaqueBatches&) = delete;
    OpaqueBatches& operator=(const OpaqueBatches&) = delete;

    // Draws the items (culled and sorted by DrawList), each kind in their order; returns the number of calls.
    int draw(const std::vector<DrawItem>& opaque, const FrameView& view, FrontFace& front);

    // One instance as the instanced shader reads it.
    struct Instance {
        std::array<float, 16> model;
        std::array<float, 9> normal;
        std::array<float, 4> color;
        float lit;
    };

private:
    struct Program {
        ShaderProgram program;
        Lighting::Uniforms light;
        GLint viewProjection = -1;
    };

    void sortIntoBatches(const std::vector<DrawItem>& opaque, const FrameView& view);
    void upload(const std::vector<DrawItem>& opaque);
    void setFrame(const FrameView& view);
    void pointInstances(std::size_t first) const;

    const ShapeMeshes& meshes_;
    // By flat faces, then by haze.
    std::array<std::array<Program, 2>, 2> programs_{};
    // By mesh: its vertices plus the per-instance attributes.
    std::array<GLuint, static_cast<std::size_t>(MeshKind::Count)> vaos_{};
    GLuint instanceVbo_ = 0;
    std::vector<Instance> instances_;
    std::vector<std::size_t> batchOrder_;
    std::vector<int> batchKeys_; // by opaque item: its batch
};

} // namespace errands
