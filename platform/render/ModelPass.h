#pragma once

#include "platform/model/Model.h"
#include "platform/render/Lighting.h"
#include "platform/render/Mat4.h"
#include "platform/render/ShaderProgram.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace errands {

class Engine;
class FrontFace;
class ModelNode;
class ModelRenderer;
struct FrameView;

// The models' nodes (see ModelRenderer): each mesh primitive uploaded once per model, its textures mipmapped with
// the file's wrap and filter. Nodes outside the view (by their bounds) are left out; the opaque and masked ones are
// drawn nearest first, every instance of one primitive in one instanced call; skinned ones one call each, their
// joints' matrices in a uniform array (WebGL 2 runs the same shader); the see-through ones last, farthest first.
// Lit like the shapes (one sun, soft, and the sky's light), times the baked shade in the vertex colours.
class ModelPass {
public:
    ModelPass();
    ~ModelPass();
    ModelPass(const ModelPass&) = delete;
    ModelPass& operator=(const ModelPass&) = delete;

    // The nodes to draw this frame, culled by the view.
    void collect(Engine& engine, const FrameView& view);
    void drawOpaque(const FrameView& view, FrontFace& front);
    void drawTransparent(const FrameView& view, FrontFace& front);
    // Calls made by the last two draws.
    int calls() const { return calls_; }
    // Nodes collected (after culling) and left out by it, for the benchmark.
    std::size_t drawnNodes() const { return items_.size(); }
    std::size_t culledNodes() const { return culled_; }
    // Triangles sent by the last two draws, and by model file.
    std::size_t triangles() const { return triangles_; }
    const std::map<std::string, std::size_t>& trianglesByModel() const { return byModel_; }
    // Small far nodes drawn by their stand-ins (on), or every node at full detail (to compare).
    void setStandIns(bool on) { standIns_ = on; }

private:
    struct Gpu;
    struct Batch;
    struct Item {
        const Model* model = nullptr;
        int mesh = -1;
        Mat4 world;
        Mat3 normal;
        bool mirrored = false;
        float depth = 0;
        const ModelNode* skinned = nullptr; // null for a node drawn by instances
    };
    struct Program {
        ShaderProgram program;
        Lighting::Uniforms light;
        GLint viewProjection = -1, partColors = -1, emissive = -1, cutoff = -1, joints = -1;
        int frame = -1;                  // the frame whose view it was last given
        const ModelNode* skin = nullptr; // whose joints it holds this frame
    };
    struct DrawState {
        bool culling = true; // back faces culled
    };

    // The node itself, or the stand-in that shows as much when it spans `pixels` of the screen.
    const ModelNode* pickDetail(const ModelNode& node, float pixels) const;
    Gpu& upload(const Model& model);
    // The program of a variant (made on first use), in use and given this frame's view.
    Program& program(unsigned variant, const FrameView& view);
    static unsigned variantOf(const Model::Material& m, bool skinned);
    // A batch's colours (dressed by `dressed` when not null), textures and faces.
    void bindMaterial(const Program& p, const Model& model, const Batch& batch, const Gpu& gpu,
                      const ModelRenderer* dressed, DrawState& state);
    void uploadBatch(const Model& model, const Model::Mesh& mesh, const std::vector<std::size_t>& parts, Batch& batch);
    void drawItems(const FrameView& view, FrontFace& front, bool transparent);
    // Sorts the items into groups_ of one mesh each (ranges of sorted_), in drawing order.
    void groupByMesh(bool transparent);
    // Every instance's matrices, in sorted_ order, into the instance buffer.
    void uploadInstances();
    void setJoints(Program& p, const ModelNode& node);
    // One group's primitives: one instanced call each, or one skinned call.
    void drawGroup(std::size_t begin, std::size_t end, const FrameView& view, FrontFace& front, bool transparent,
                   DrawState& state);

    std::array<std::unique_ptr<Program>, 16> programs_; // by variant
    GLuint instanceVbo_ = 0;
    std::map<std::uint64_t, std::unique_ptr<Gpu>> uploaded_; // by model revision
    std::vector<Item> items_;
    std::vector<std::pair<std::size_t, std::size_t>> groups_; // first and last+1 in sorted_
    std::vector<std::size_t> sorted_;                         // into items_
    std::vector<float> instances_;
    std::vector<Matrix4> skinMatrices_;
    std::vector<float> jointFloats_;
    std::size_t culled_ = 0;
    std::size_t triangles_ = 0;
    std::map<std::string, std::size_t> byModel_;
    int frame_ = 0;
    int calls_ = 0;
    bool standIns_ = true;
};

} // namespace errands
