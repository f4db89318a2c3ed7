/*
 * Draws the world's models in an opaque and a see-through pass, both fed from one list. collect()
 * fills that list with the nodes in view, nearest first, and must run before the two draws. Each
 * draw groups the list by mesh, uploads the matrices of all groups at once and issues one
 * instanced call per batch, or one plain call per batch for a skinned node. Models are uploaded
 * and shader variants compiled when first needed. drawOpaque() has to come before
 * drawTransparent(), because it starts the new frame number and clears the counters both add to.
 */
#include "platform/render/ModelPass.h"

#include "platform/core/Engine.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/FrameView.h"
#include "platform/render/ShapeMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace errands {

namespace {

// 16 floats and then 9. uploadInstances() writes this layout, and drawGroup() and the vertex
// shader's locations 6 to 12 read it, so the three must change together.
constexpr int kInstanceFloats = 25;  // model matrix, normal matrix
constexpr std::size_t kMaxParts = 8; // primitives of one batch (the shader's colour array)

// A node whose bounding sphere spans fewer pixels of the screen than kStandInPixels[k] is drawn by its stand-in
// k + 1 (its ".lod<k+1>" node), when it has one: a shape that small shows no more of the detail than the copy has.
constexpr std::array<float, 2> kStandInPixels{200, 60};

// What a program is made for, one bit each: only what a material uses is worked out for each of its pixels (a
// texture read or a discard costs llvmpipe dearly, and a shader that may discard loses the early depth test).
enum Variant : unsigned {
    kSkinned = 1,  // joints and weights (else the instance's matrices)
    kTextured = 2, // a base colour texture
    kGlowMap = 4,  // an emissive texture
    kMasked = 8,   // alpha mask: pixels under the cutoff are discarded
    // The number of combinations of the four bits above; a fifth bit would make it 32.
    kVariants = 16,
};

// One #define line for each bit that is set. The text belongs after the version line, which GLSL
// requires to come first.
std::string defines(unsigned v) {
    std::string s;
    for (const auto& [bit, name] : {std::pair{kSkinned, "SKINNED"}, std::pair{kTextured, "TEXTURED"},
                                    std::pair{kGlowMap, "GLOW_MAP"}, std::pair{kMasked, "MASKED"}}) {
        if (v & bit) {
            s += std::string("#define ") + name + "\n";
        }
    }
    return s;
}

// glTF's colours are linear; the shapes' (and so the screen's) are not: the product goes back once, per vertex.
// The light and the haze are worked out per vertex too (models are small next to the haze's reach).
std::string vertexShader(unsigned v) {
    // lightGlsl() already declares uEye, which the haze below reads as well; uFog is declared here
    // because hazeGlsl() is not part of this shader. The array sizes come from the C++ constants,
    // so the shader and the uploads agree on them.
    return Lighting::lightGlsl() + defines(v) + "const int kJoints = " + std::to_string(Model::Limits::jointsPerSkin) +
           ";\nconst int kParts = " + std::to_string(kMaxParts) + ";\n" + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uPartColors[kParts]; // the base colour of each part of the batch
layout(location = 13) in float aPart;
uniform vec2 uFog;
out vec4 vColor;
out vec2 vUv;
out float vHaze;
#ifdef SKINNED
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uJoints[kJoints];
#else
layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
layout(location = 10) in vec3 iNormal0;
layout(location = 11) in vec3 iNormal1;
layout(location = 12) in vec3 iNormal2;
#endif
void main() {
#ifdef SKINNED
    mat4 m = aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
             aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w];
    vec3 n = mat3(m) * aNormal;
#else
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
#endif
    vec4 world = m * vec4(aPosition, 1.0);
    vec4 factor = uPartColors[int(aPart + 0.5)];
    vec3 base = pow(max(aColor.rgb * factor.rgb, vec3(0.0)), vec3(1.0 / 2.2));
    vColor = vec4(light(n, base, 1.0), aColor.a * factor.a);
    vUv = aUv;
    vHaze = 0.85 * smoothstep(uFog.x, uFog.y, length(world.xyz - uEye));
    gl_Position = uViewProjection * world;
}
)";
}

std::string fragmentShader(unsigned v) {
    // The glow is added after the light, so it shows at full strength on the dark side too, yet it
    // still fades into the haze. The vertex shader caps the haze at 0.85, so a distant model keeps
    // a little of its own colour.
    return std::string(ERRANDS_GLSL_VERSION) + defines(v) + R"(
uniform vec3 uEmissive;
uniform vec3 uFogColor;
uniform float uCutoff;
uniform sampler2D uTexture;
uniform sampler2D uEmissiveTexture;
in vec4 vColor;
in vec2 vUv;
in float vHaze;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTexture, vUv);
#endif
#ifdef MASKED
    if (c.a < uCutoff) {
        discard;
    }
#endif
    vec3 glow = uEmissive;
#ifdef GLOW_MAP
    glow *= texture(uEmissiveTexture, vUv).rgb;
#endif
    fragColor = vec4(mix(c.rgb + glow, uFogColor, vHaze), c.a);
}
)";
}

GLint glWrap(Model::Wrap w) {
    switch (w) {
    case Model::Wrap::Clamp:
        return GL_CLAMP_TO_EDGE;
    case Model::Wrap::Mirror:
        return GL_MIRRORED_REPEAT;
    case Model::Wrap::Repeat:
        break;
    }
    return GL_REPEAT;
}

using Plane = std::array<float, 4>;

// Takes the six planes that bound the view out of the view-projection matrix. A point is in view
// when each clip coordinate lies between -w and w, so w + x >= 0 and w - x >= 0 give the two
// planes for x, and likewise for y and z. Row 3 holds w, which is why each plane is that row plus
// or minus row i.
std::array<Plane, 6> viewSides(const Mat4& vp) {
    std::array<Plane, 6> sides{};
    for (int i = 0; i < 3; ++i) {
        for (int sign = 0; sign < 2; ++sign) {
            Plane& p = sides[static_cast<std::size_t>(i * 2 + sign)];
            for (int c = 0; c < 4; ++c) {
                p[static_cast<std::size_t>(c)] = vp.at(3, c) + (sign ? -vp.at(i, c) : vp.at(i, c));
            }
            // With a normal of unit length the plane equation yields a true distance, which
            // collect() can compare with a sphere's radius. A zero normal is divided by 1 instead,
            // to avoid dividing by zero.
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (float& v : p) {
                v /= len > 0 ? len : 1;
            }
        }
    }
    return sides;
}

Vec3 linearToScreen(Vec3 c) {
    // The same curve as in the vertex shader, so the emissive colour matches the base colours: a
    // linear 0.5 becomes about 0.73. Negative input is raised to 0 first, since a fractional power
    // of it would be NaN.
    auto f = [](float v) { return std::pow(std::max(v, 0.0f), 1.0f / 2.2f); };
    return {f(c.x), f(c.y), f(c.z)};
}

} // namespace

// A mesh's primitives whose materials differ in their base colours only are drawn as one batch: their vertices in
// one buffer, each carrying its part's number, and the parts' colours in a uniform array (a person's skin, clothes
// and hair in one call instead of one each).
struct ModelPass::Batch {
    // Both vertex arrays read the same vertices and indices. instancedVao adds the matrices from
    // the shared instance buffer, plainVao the joints and weights for skinned nodes.
    GLuint vbo = 0, partVbo = 0, ebo = 0, instancedVao = 0, plainVao = 0;
    GLsizei count = 0;
    std::vector<int> materials; // each part's (-1: plain white); all alike but for their colours
    // Decides which pass draws the batch: see-through batches wait for drawTransparent().
    bool blend = false;
};

// The OpenGL copy of one model. It owns its buffers, vertex arrays and textures, so the context
// they were made in must still be current when it is destroyed.
struct ModelPass::Gpu {
    // In the order of the model's own meshes, and textures likewise, so the model's indices work
    // here directly. A mesh without primitives still takes its place with an empty list.
    std::vector<std::vector<Batch>> meshes;
    std::vector<GLuint> textures;
    ~Gpu() {
        for (auto& m : meshes) {
            for (auto& b : m) {
                glDeleteVertexArrays(1, &b.instancedVao);
                glDeleteVertexArrays(1, &b.plainVao);
                glDeleteBuffers(1, &b.vbo);
                glDeleteBuffers(1, &b.partVbo);
                glDeleteBuffers(1, &b.ebo);
            }
        }
        if (!textures.empty()) {
            glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        }
    }
};

namespace {

const Model::Material& materialOf(const Model& model, int material) {
    // Stands in for a primitive without a material (-1), so callers need no case of their own for
    // it.
    static const Model::Material plain;
    return material >= 0 ? model.materials[static_cast<std::size_t>(material)] : plain;
}

// Two materials draw in one batch when only their base colours differ.
bool batchTogether(const Model::Material& a, const Model::Material& b) {
    return a.baseTexture == b.baseTexture && a.emissiveTexture == b.emissiveTexture && a.alphaMode == b.alphaMode &&
           a.alphaCutoff == b.alphaCutoff && a.doubleSided == b.doubleSided && a.emissive.x == b.emissive.x &&
           a.emissive.y == b.emissive.y && a.emissive.z == b.emissive.z;
}

// A mesh's primitives into batches: which primitives go in each, in order.
std::vector<std::vector<std::size_t>> batchesOf(const Model& model, const Model::Mesh& mesh) {
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < mesh.primitives.size(); ++i) {
        const Model::Primitive& p = mesh.primitives[i];
        // Comparing with the first primitive is enough, because everything in a batch was matched
        // against that one. Skinned and unskinned primitives stay apart, as they need different
        // programs and vertex arrays.
        auto fits = [&](const std::vector<std::size_t>& batch) {
            const Model::Primitive& q = mesh.primitives[batch.front()];
            return batch.size() < kMaxParts && q.skinned == p.skinned &&
                   batchTogether(materialOf(model, q.material), materialOf(model, p.material));
        };
        // Joins the first batch that fits or opens a new one. Ten primitives with like materials
        // become a batch of 8 and one of 2, because the shader's colour array holds 8.
        auto it = std::find_if(out.begin(), out.end(), fits);
        (it == out.end() ? out.emplace_back() : *it).push_back(i);
    }
    return out;
}

} // namespace

// Needs a current OpenGL context. The buffer starts with room for one instance, and
// uploadInstances() sizes it anew for each pass.
ModelPass::ModelPass() {
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, kInstanceFloats * sizeof(float), nullptr, GL_STREAM_DRAW);
}

ModelPass::~ModelPass() {
    // Frees the models' OpenGL objects here, while the context must still be current, together
    // with the instance buffer.
    uploaded_.clear();
    glDeleteBuffers(1, &instanceVbo_);
}

// Returns the OpenGL copy of a model, making it on the first request for its revision; a model
// with another revision number gets a copy of its own. Making one changes the bound texture and
// vertex array, so drawGroup() calls this before it binds anything for drawing.
ModelPass::Gpu& ModelPass::upload(const Model& model) {
    auto& slot = uploaded_[model.revision];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<Gpu>();
    Gpu& g = *slot;
    for (const Model::Texture& t : model.textures) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
        const bool nearest = t.minFilter == Model::Filter::Nearest;
        if (t.mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // A mipmap filter on a texture that has no mipmaps would leave it incomplete, and it would
        // not sample properly, so the filter has to follow t.mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t.mipmaps ? (nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR)
                                  : (nearest ? GL_NEAREST : GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        t.magFilter == Model::Filter::Nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(t.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(t.wrapT));
        g.textures.push_back(id);
    }
    for (const Model::Mesh& mesh : model.meshes) {
        auto& batches = g.meshes.emplace_back();
        for (const auto& parts : batchesOf(model, mesh)) {
            uploadBatch(model, mesh, parts, batches.emplace_back());
        }
    }
    glBindVertexArray(0);
    return g;
}

// Joins the listed primitives into one vertex and one index buffer and describes them in two
// vertex arrays. The order of `parts` sets the part numbers, and batch.materials keeps the same
// order, so part k finds its colour at index k.
void ModelPass::uploadBatch(const Model& model, const Model::Mesh& mesh, const std::vector<std::size_t>& parts,
                            Batch& batch) {
    std::vector<Model::Vertex> vertices;
    std::vector<float> partOf;
    std::vector<std::uint32_t> indices;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Model::Primitive& p = mesh.primitives[parts[k]];
        // Each primitive counts its indices from 0, so they are shifted past the vertices already
        // there: after a first part of 100 vertices, index 3 of the second becomes 103.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), p.vertices.begin(), p.vertices.end());
        // resize() fills only the new elements, so the earlier parts keep their numbers.
        partOf.resize(vertices.size(), static_cast<float>(k));
        for (std::uint32_t i : p.indices) {
            indices.push_back(base + i);
        }
        batch.materials.push_back(p.material);
    }
    batch.count = static_cast<GLsizei>(indices.size());
    // Batched materials share their alpha mode, so the first one answers for all of them.
    batch.blend = materialOf(model, batch.materials.front()).alphaMode == Model::AlphaMode::Blend;
    auto fill = [](GLenum target, GLuint& id, const auto& data) {
        glGenBuffers(1, &id);
        glBindBuffer(target, id);
        glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(data[0])), data.data(), GL_STATIC_DRAW);
    };
    const auto stride = static_cast<GLsizei>(sizeof(Model::Vertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    fill(GL_ARRAY_BUFFER, batch.partVbo, partOf);
    fill(GL_ARRAY_BUFFER, batch.vbo, vertices);
    for (GLuint* vao : {&batch.instancedVao, &batch.plainVao}) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        // The index buffer binding is stored in the vertex array, so it must be bound while each
        // one is current. The data is uploaded with the first, and the second only refers to it.
        if (vao == &batch.instancedVao) {
            fill(GL_ELEMENT_ARRAY_BUFFER, batch.ebo, indices);
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.ebo);
        }
        glBindBuffer(GL_ARRAY_BUFFER, batch.partVbo);
        glEnableVertexAttribArray(13);
        glVertexAttribPointer(13, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, batch.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, color)));
        if (vao == &batch.plainVao) {
            glEnableVertexAttribArray(4);
            // The integer form of the call, because the shader takes the joints as uvec4; the
            // plain form would turn them into floats.
            glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, stride, at(offsetof(Model::Vertex, joints)));
            glEnableVertexAttribArray(5);
            glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, weights)));
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // A divisor of 1 moves these attributes on once per instance instead of once per
            // vertex. Their pointers are set in drawGroup(), because they depend on where the
            // group starts in the buffer.
            for (GLuint a = 6; a <= 12; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
    }
}

// Rebuilds the list of what to draw for this view; both draw passes read it afterwards. Nodes that
// are off, have no extent or lie outside the view are left out, and only the last kind counts as
// culled.
void ModelPass::collect(Engine& engine, const FrameView& view) {
    items_.clear();
    culled_ = 0;
    const auto sides = viewSides(view.viewProjection);
    for (const ModelRenderer* r : engine.findComponents<ModelRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->asset()) {
            continue;
        }
        const Model& model = *r->asset();
        for (const ModelNode* n : r->drawnNodes()) {
            if (!n->object().activeInHierarchy() || !n->enabled()) {
                continue;
            }
            Vec3 lo, hi;
            n->worldBounds(lo, hi);
            // Inverted bounds mean that the node has nothing to draw.
            if (lo.x > hi.x) {
                continue;
            }
            const Vec3 centre = (lo + hi) * 0.5f;
            // Half the box's diagonal, so the sphere encloses the whole box however it is turned.
            const float radius = (hi - lo).length() * 0.5f;
            bool in = true;
            // The sphere is out when its centre lies more than a radius behind any one plane: with
            // radius 2, a distance of -1 keeps it and -3 drops it. A sphere near a corner of the
            // view may pass without being visible, which costs a draw but loses nothing.
            for (const Plane& p : sides) {
                in = in && p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] >= -radius;
            }
            if (!in) {
                ++culled_;
                continue;
            }
            const float distance = (centre - view.eye).length();
            // The sphere's diameter in pixels: with radius 1, pixelsAtOne 1000 and a distance of
            // 20 it spans 100. The lower limit on the distance avoids dividing by zero when the
            // eye is at the centre.
            const ModelNode* drawn = pickDetail(*n, 2 * radius * view.pixelsAtOne / std::max(distance, 1e-3f));
            Item item;
            item.model = &model;
            item.mesh = model.nodes[static_cast<std::size_t>(drawn->node)].mesh;
            const SceneObject& o = drawn->object();
            const Vec3 s = o.lossyScale();
            item.world = trs(o.position(), o.rotation(), s);
            item.normal = normalMatrix(o.rotation(), s);
            // An odd number of negative scales mirrors the shape and reverses the winding of its
            // triangles; two of them cancel out.
            item.mirrored = s.x * s.y * s.z < 0;
            // The distance to the near side of the sphere, or 0 when the eye is inside it.
            item.depth = std::max(distance - radius, 0.0f);
            item.skinned = drawn->skinned() ? drawn : nullptr;
            items_.push_back(item);
        }
    }
    // Nearest first, so the depth test turns away what nearer things hide.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
}

const ModelNode* ModelPass::pickDetail(const ModelNode& node, float pixels) const {
    const auto& standIns = node.standIns();
    const ModelNode* drawn = &node;
    for (std::size_t k = 0; standIns_ && k < standIns.size() && k < kStandInPixels.size() && pixels < kStandInPixels[k];
         ++k) {
        drawn = standIns[k];
    }
    return drawn;
}

// Compiles a variant when it is first asked for, puts it in use and returns it. Callers can set
// uniforms right away, since those go to the program in use.
ModelPass::Program& ModelPass::program(unsigned variant, const FrameView& view) {
    auto& slot = programs_[variant];
    if (!slot) {
        slot = std::make_unique<Program>();
        Program& p = *slot;
        p.program = ShaderProgram(vertexShader(variant).c_str(), fragmentShader(variant).c_str());
        p.light = Lighting::locate(p.program);
        p.viewProjection = p.program.uniform("uViewProjection");
        p.partColors = p.program.uniform("uPartColors");
        p.emissive = p.program.uniform("uEmissive");
        p.cutoff = p.program.uniform("uCutoff");
        p.joints = p.program.uniform("uJoints");
        p.program.use();
        // A program keeps its uniform values, so the texture units are set just once: 0 for the
        // base colour and 1 for the glow, as bindMaterial() binds them.
        glUniform1i(p.program.uniform("uTexture"), 0);
        glUniform1i(p.program.uniform("uEmissiveTexture"), 1);
    }
    Program& p = *slot;
    p.program.use();
    // The view's uniforms are the same for a whole frame, so each program gets them only at its
    // first use in it. Forgetting the skin makes setJoints() send the joints again, as the pose
    // may have changed since.
    if (p.frame != frame_) {
        p.frame = frame_;
        p.skin = nullptr;
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m.data());
        Lighting::set(p.light, view);
    }
    return p;
}

// Blending has no bit of its own: every variant writes alpha, and drawItems() switches the
// blending in OpenGL.
unsigned ModelPass::variantOf(const Model::Material& m, bool skinned) {
    return (skinned ? kSkinned : 0u) | (m.baseTexture >= 0 ? kTextured : 0u) |
           (m.emissiveTexture >= 0 ? kGlowMap : 0u) | (m.alphaMode == Model::AlphaMode::Mask ? kMasked : 0u);
}

// Sets what the materials of a batch need in the program in use. Only the base colours differ
// between the parts, so everything else is read from the first material. `dressed`, when not null,
// supplies the colours in place of the model's own.
void ModelPass::bindMaterial(const Program& p, const Model& model, const Batch& batch, const Gpu& gpu,
                             const ModelRenderer* dressed, DrawState& state) {
    std::array<float, kMaxParts * 4> colours{};
    for (std::size_t k = 0; k < batch.materials.size(); ++k) {
        const int material = batch.materials[k];
        const Color c = dressed ? dressed->materialColor(material) : materialOf(model, material).baseColor;
        const std::array<float, 4> rgba{c.r, c.g, c.b, c.a};
        std::copy(rgba.begin(), rgba.end(), colours.begin() + static_cast<std::ptrdiff_t>(k * 4));
    }
    glUniform4fv(p.partColors, static_cast<GLsizei>(batch.materials.size()), colours.data());
    const Model::Material& m = materialOf(model, batch.materials.front());
    const Vec3 e = linearToScreen(m.emissive);
    glUniform3f(p.emissive, e.x, e.y, e.z);
    glUniform1f(p.cutoff, m.alphaCutoff);
    if (m.emissiveTexture >= 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gpu.textures[static_cast<std::size_t>(m.emissiveTexture)]);
        // Back to unit 0, because the base texture below and the uploads in upload() bind to
        // whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
    }
    if (m.baseTexture >= 0) {
        glBindTexture(GL_TEXTURE_2D, gpu.textures[static_cast<std::size_t>(m.baseTexture)]);
    }
    // True only when the current state is the wrong one: culling on for a double-sided material,
    // or off for a single-sided one. OpenGL is then called just for a change.
    if (m.doubleSided == state.culling) {
        state.culling = !m.doubleSided;
        state.culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
}

// Starts a frame: the counters go back to zero, and the new frame number makes program() send the
// view again.
void ModelPass::drawOpaque(const FrameView& view, FrontFace& front) {
    calls_ = 0;
    triangles_ = 0;
    byModel_.clear();
    ++frame_;
    drawItems(view, front, false);
}

// Adds to the counts of drawOpaque() and keeps its frame number, so it must be given the same
// view.
void ModelPass::drawTransparent(const FrameView& view, FrontFace& front) {
    drawItems(view, front, true);
}

// Fills sorted_ with item indices so that each group is one unbroken run, and groups_ with the
// half-open range of each run. Items with meshes A, B, A are sorted as 0, 2, 1, with the groups
// [0, 2) and [2, 3).
void ModelPass::groupByMesh(bool transparent) {
    // Instances of one mesh go together, in the order of their nearest (or, see-through, of their farthest).
    groups_.clear();
    sorted_.clear();
    // A skinned item i is keyed by -1 - i, so item 4 gets -5. That is unique and below any mesh
    // index, which keeps it out of the shared groups.
    std::map<std::pair<const Model*, int>, std::vector<std::size_t>> byMesh;
    // The map orders its keys by pointer and number, so the order by distance has to be kept
    // separately.
    std::vector<std::pair<const Model*, int>> firstSeen;
    for (std::size_t k = 0; k < items_.size(); ++k) {
        // The list runs from near to far, so the see-through pass walks it backwards to paint far
        // things first.
        const std::size_t i = transparent ? items_.size() - 1 - k : k;
        const Item& it = items_[i];
        // A skinned node is a group of its own: its joints are its own.
        const auto key = std::make_pair(it.model, it.skinned ? -1 - static_cast<int>(i) : it.mesh);
        auto& list = byMesh[key];
        if (list.empty()) {
            firstSeen.push_back(key);
        }
        list.push_back(i);
    }
    for (const auto& key : firstSeen) {
        const auto& list = byMesh[key];
        groups_.emplace_back(sorted_.size(), sorted_.size() + list.size());
        sorted_.insert(sorted_.end(), list.begin(), list.end());
    }
}

// Writes the matrices in the order of sorted_, so a group's range there is also its range in the
// buffer. Skinned items take up a slot that no draw reads, which keeps the two numberings equal.
void ModelPass::uploadInstances() {
    instances_.resize(sorted_.size() * kInstanceFloats);
    for (std::size_t k = 0; k < sorted_.size(); ++k) {
        const Item& it = items_[sorted_[k]];
        const auto at = instances_.begin() + static_cast<std::ptrdiff_t>(k * kInstanceFloats);
        std::copy(it.world.m.begin(), it.world.m.end(), at);
        std::copy(it.normal.begin(), it.normal.end(), at + 16);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(float));
    // Asking for fresh storage first lets the driver keep the old one for draws still under way,
    // such as those of the opaque pass, instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
}

void ModelPass::setJoints(Program& p, const ModelNode& node) {
    // The batches of one node often share a program, and its joints need to be sent only for the
    // first of them. program() clears this note with each new frame.
    if (p.skin == &node) {
        return;
    }
    p.skin = &node;
    node.jointMatrices(skinMatrices_);
    jointFloats_.resize(skinMatrices_.size() * 16);
    for (std::size_t j = 0; j < skinMatrices_.size(); ++j) {
        std::copy(skinMatrices_[j].m, skinMatrices_[j].m + 16,
                  jointFloats_.begin() + static_cast<std::ptrdiff_t>(j * 16));
    }
    glUniformMatrix4fv(p.joints, static_cast<GLsizei>(skinMatrices_.size()), GL_FALSE, jointFloats_.data());
}

// Draws one group in the current pass, one call for each batch that belongs to it. The first item
// speaks for the group's model, mesh and skin.
void ModelPass::drawGroup(std::size_t begin, std::size_t end, const FrameView& view, FrontFace& front, bool transparent,
                          DrawState& state) {
    const Item& first = items_[sorted_[begin]];
    Gpu& gpu = upload(*first.model);
    front.follow(first.mirrored);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // The byte offset of a float within the group's first instance: with begin 3 and offset 16 it
    // is (3 * 25 + 16) * 4 = 364. Moving the pointers this way lets each draw count its instances
    // from 0.
    auto instanceAt = [&](std::size_t offset) {
        return reinterpret_cast<const void*>((begin * kInstanceFloats + offset) * sizeof(float));
    };
    for (const Batch& batch : gpu.meshes[static_cast<std::size_t>(first.mesh)]) {
        // One mesh can hold opaque and see-through batches, and each pass takes only its own.
        if (batch.blend != transparent) {
            continue;
        }
        const Model::Material& m = materialOf(*first.model, batch.materials.front());
        Program& p = program(variantOf(m, first.skinned != nullptr), view);
        // A skinned node's materials wear the colours its renderer dresses them in.
        bindMaterial(p, *first.model, batch, gpu, first.skinned ? first.skinned->owner() : nullptr, state);
        if (first.skinned) {
            setJoints(p, *first.skinned);
            glBindVertexArray(batch.plainVao);
            glDrawElements(GL_TRIANGLES, batch.count, GL_UNSIGNED_INT, nullptr);
        } else {
            glBindVertexArray(batch.instancedVao);
            // glVertexAttribPointer records the buffer bound at the time of the call, so this must
            // come before the pointers below, and the vertex array before both.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            for (GLuint c = 0; c < 4; ++c) {
                glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, stride, instanceAt(c * 4));
            }
            for (GLuint c = 0; c < 3; ++c) {
                glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride, instanceAt(16 + c * 3));
            }
            glDrawElementsInstanced(GL_TRIANGLES, batch.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - begin));
        }
        // Three indices make a triangle, so 300 indices drawn for 4 instances count as 400
        // triangles.
        const std::size_t sent = static_cast<std::size_t>(batch.count / 3) * (first.skinned ? 1 : end - begin);
        triangles_ += sent;
        byModel_[first.model->file] += sent;
        ++calls_;
    }
}

// Runs one pass over the collected items and puts back the OpenGL state it changed.
void ModelPass::drawItems(const FrameView& view, FrontFace& front, bool transparent) {
    if (items_.empty()) {
        return;
    }
    groupByMesh(transparent);
    uploadInstances();
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are still hidden by nearer opaque ones but write no depth, so they
        // cannot cut out one another.
        glDepthMask(GL_FALSE);
    }
    DrawState state;
    for (const auto& [begin, end] : groups_) {
        drawGroup(begin, end, view, front, transparent, state);
    }
    // The last material may have been double-sided; culling goes back on for whatever is drawn
    // next.
    if (!state.culling) {
        glEnable(GL_CULL_FACE);
    }
    if (transparent) {
        glDisable(GL_BLEND);
        // Has to be restored, because with depth writes off a later glClear would leave the depth
        // buffer as it is.
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

} // namespace errands
