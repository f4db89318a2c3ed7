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

constexpr int kInstanceFloats = 25; // model matrix, normal matrix

// A node whose bounding sphere spans fewer pixels of the screen than kStandInPixels[k] is drawn by its stand-in
// k + 1 (its ".lod<k+1>" node), when it has one: a shape that small shows no more of the detail than the copy has.
constexpr std::array<float, 2> kStandInPixels{100, 30};

// What a program is made for, one bit each: only what a material uses is worked out for each of its pixels (a
// texture read or a discard costs llvmpipe dearly, and a shader that may discard loses the early depth test).
enum Variant : unsigned {
    kSkinned = 1,  // joints and weights (else the instance's matrices)
    kTextured = 2, // a base colour texture
    kGlowMap = 4,  // an emissive texture
    kMasked = 8,   // alpha mask: pixels under the cutoff are discarded
    kVariants = 16,
};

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
    return Lighting::lightGlsl() + defines(v) + "const int kJoints = " + std::to_string(Model::Limits::jointsPerSkin) +
           ";\n" + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uBaseColor;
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
    vec3 base = pow(max(aColor.rgb * uBaseColor.rgb, vec3(0.0)), vec3(1.0 / 2.2));
    vColor = vec4(light(n, base, 1.0), aColor.a * uBaseColor.a);
    vUv = aUv;
    vHaze = 0.85 * smoothstep(uFog.x, uFog.y, length(world.xyz - uEye));
    gl_Position = uViewProjection * world;
}
)";
}

std::string fragmentShader(unsigned v) {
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

std::array<Plane, 6> viewSides(const Mat4& vp) {
    std::array<Plane, 6> sides{};
    for (int i = 0; i < 3; ++i) {
        for (int sign = 0; sign < 2; ++sign) {
            Plane& p = sides[static_cast<std::size_t>(i * 2 + sign)];
            for (int c = 0; c < 4; ++c) {
                p[static_cast<std::size_t>(c)] = vp.at(3, c) + (sign ? -vp.at(i, c) : vp.at(i, c));
            }
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (float& v : p) {
                v /= len > 0 ? len : 1;
            }
        }
    }
    return sides;
}

Vec3 linearToScreen(Vec3 c) {
    auto f = [](float v) { return std::pow(std::max(v, 0.0f), 1.0f / 2.2f); };
    return {f(c.x), f(c.y), f(c.z)};
}

} // namespace

struct ModelPass::Gpu {
    struct Primitive {
        GLuint vbo = 0, ebo = 0, instancedVao = 0, plainVao = 0;
        GLsizei count = 0;
        int material = -1;
        bool blend = false;
    };
    std::vector<std::vector<Primitive>> meshes;
    std::vector<GLuint> textures;
    ~Gpu() {
        for (auto& m : meshes) {
            for (auto& p : m) {
                glDeleteVertexArrays(1, &p.instancedVao);
                glDeleteVertexArrays(1, &p.plainVao);
                glDeleteBuffers(1, &p.vbo);
                glDeleteBuffers(1, &p.ebo);
            }
        }
        if (!textures.empty()) {
            glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        }
    }
};

ModelPass::ModelPass() {
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, kInstanceFloats * sizeof(float), nullptr, GL_STREAM_DRAW);
}

ModelPass::~ModelPass() {
    uploaded_.clear();
    glDeleteBuffers(1, &instanceVbo_);
}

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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t.mipmaps ? (nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR)
                                  : (nearest ? GL_NEAREST : GL_LINEAR));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        t.magFilter == Model::Filter::Nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(t.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(t.wrapT));
        g.textures.push_back(id);
    }
    const auto stride = static_cast<GLsizei>(sizeof(Model::Vertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    for (const Model::Mesh& mesh : model.meshes) {
        auto& prims = g.meshes.emplace_back();
        for (const Model::Primitive& p : mesh.primitives) {
            Gpu::Primitive& gp = prims.emplace_back();
            gp.count = static_cast<GLsizei>(p.indices.size());
            gp.material = p.material;
            gp.blend = p.material >= 0 &&
                       model.materials[static_cast<std::size_t>(p.material)].alphaMode == Model::AlphaMode::Blend;
            glGenBuffers(1, &gp.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, gp.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(Model::Vertex)),
                         p.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &gp.ebo);
            for (GLuint* vao : {&gp.instancedVao, &gp.plainVao}) {
                glGenVertexArrays(1, vao);
                glBindVertexArray(*vao);
                glBindBuffer(GL_ARRAY_BUFFER, gp.vbo);
                if (vao == &gp.instancedVao) {
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gp.ebo);
                    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                 static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)), p.indices.data(),
                                 GL_STATIC_DRAW);
                } else {
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gp.ebo);
                }
                glEnableVertexAttribArray(0);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, position)));
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, normal)));
                glEnableVertexAttribArray(2);
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, uv)));
                glEnableVertexAttribArray(3);
                glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, color)));
                if (vao == &gp.plainVao) {
                    glEnableVertexAttribArray(4);
                    glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, stride, at(offsetof(Model::Vertex, joints)));
                    glEnableVertexAttribArray(5);
                    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Model::Vertex, weights)));
                } else {
                    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
                    for (GLuint a = 6; a <= 12; ++a) {
                        glEnableVertexAttribArray(a);
                        glVertexAttribDivisor(a, 1);
                    }
                }
            }
        }
    }
    glBindVertexArray(0);
    return g;
}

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
            if (lo.x > hi.x) {
                continue;
            }
            const Vec3 centre = (lo + hi) * 0.5f;
            const float radius = (hi - lo).length() * 0.5f;
            bool in = true;
            for (const Plane& p : sides) {
                in = in && p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] >= -radius;
            }
            if (!in) {
                ++culled_;
                continue;
            }
            const float distance = (centre - view.eye).length();
            const ModelNode* drawn = pickDetail(*n, 2 * radius * view.pixelsAtOne / std::max(distance, 1e-3f));
            Item item;
            item.model = &model;
            item.mesh = model.nodes[static_cast<std::size_t>(drawn->node)].mesh;
            const SceneObject& o = drawn->object();
            const Vec3 s = o.lossyScale();
            item.world = trs(o.position(), o.rotation(), s);
            item.normal = normalMatrix(o.rotation(), s);
            item.mirrored = s.x * s.y * s.z < 0;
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

ModelPass::Program& ModelPass::program(unsigned variant, const FrameView& view) {
    auto& slot = programs_[variant];
    if (!slot) {
        slot = std::make_unique<Program>();
        Program& p = *slot;
        p.program = ShaderProgram(vertexShader(variant).c_str(), fragmentShader(variant).c_str());
        p.light = Lighting::locate(p.program);
        p.viewProjection = p.program.uniform("uViewProjection");
        p.baseColor = p.program.uniform("uBaseColor");
        p.emissive = p.program.uniform("uEmissive");
        p.cutoff = p.program.uniform("uCutoff");
        p.joints = p.program.uniform("uJoints");
        p.program.use();
        glUniform1i(p.program.uniform("uTexture"), 0);
        glUniform1i(p.program.uniform("uEmissiveTexture"), 1);
    }
    Program& p = *slot;
    p.program.use();
    if (p.frame != frame_) {
        p.frame = frame_;
        p.skin = nullptr;
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m.data());
        Lighting::set(p.light, view);
    }
    return p;
}

unsigned ModelPass::variantOf(const Model::Material& m, bool skinned) {
    return (skinned ? kSkinned : 0u) | (m.baseTexture >= 0 ? kTextured : 0u) |
           (m.emissiveTexture >= 0 ? kGlowMap : 0u) | (m.alphaMode == Model::AlphaMode::Mask ? kMasked : 0u);
}

void ModelPass::bindMaterial(const Program& p, const Model::Material& m, Color base, const Gpu& gpu, DrawState& state) {
    glUniform4f(p.baseColor, base.r, base.g, base.b, base.a);
    const Vec3 e = linearToScreen(m.emissive);
    glUniform3f(p.emissive, e.x, e.y, e.z);
    glUniform1f(p.cutoff, m.alphaCutoff);
    if (m.emissiveTexture >= 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gpu.textures[static_cast<std::size_t>(m.emissiveTexture)]);
        glActiveTexture(GL_TEXTURE0);
    }
    if (m.baseTexture >= 0) {
        glBindTexture(GL_TEXTURE_2D, gpu.textures[static_cast<std::size_t>(m.baseTexture)]);
    }
    if (m.doubleSided == state.culling) {
        state.culling = !m.doubleSided;
        state.culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
}

void ModelPass::drawOpaque(const FrameView& view, FrontFace& front) {
    calls_ = 0;
    triangles_ = 0;
    ++frame_;
    drawItems(view, front, false);
}

void ModelPass::drawTransparent(const FrameView& view, FrontFace& front) {
    drawItems(view, front, true);
}

void ModelPass::groupByMesh(bool transparent) {
    // Instances of one mesh go together, in the order of their nearest (or, see-through, of their farthest).
    groups_.clear();
    sorted_.clear();
    std::map<std::pair<const Model*, int>, std::vector<std::size_t>> byMesh;
    std::vector<std::pair<const Model*, int>> firstSeen;
    for (std::size_t k = 0; k < items_.size(); ++k) {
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
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
}

void ModelPass::setJoints(Program& p, const ModelNode& node) {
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

void ModelPass::drawGroup(std::size_t begin, std::size_t end, const FrameView& view, FrontFace& front, bool transparent,
                          DrawState& state) {
    const Item& first = items_[sorted_[begin]];
    Gpu& gpu = upload(*first.model);
    front.follow(first.mirrored);
    const Model::Material plain;
    const GLsizei stride = kInstanceFloats * sizeof(float);
    auto instanceAt = [&](std::size_t offset) {
        return reinterpret_cast<const void*>((begin * kInstanceFloats + offset) * sizeof(float));
    };
    for (const Gpu::Primitive& prim : gpu.meshes[static_cast<std::size_t>(first.mesh)]) {
        if (prim.blend != transparent) {
            continue;
        }
        const Model::Material& m =
            prim.material >= 0 ? first.model->materials[static_cast<std::size_t>(prim.material)] : plain;
        Program& p = program(variantOf(m, first.skinned != nullptr), view);
        // A skinned node's materials wear the colours its renderer dresses them in.
        bindMaterial(p, m, first.skinned ? first.skinned->owner()->materialColor(prim.material) : m.baseColor, gpu,
                     state);
        if (first.skinned) {
            setJoints(p, *first.skinned);
            glBindVertexArray(prim.plainVao);
            glDrawElements(GL_TRIANGLES, prim.count, GL_UNSIGNED_INT, nullptr);
        } else {
            glBindVertexArray(prim.instancedVao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            for (GLuint c = 0; c < 4; ++c) {
                glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, stride, instanceAt(c * 4));
            }
            for (GLuint c = 0; c < 3; ++c) {
                glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride, instanceAt(16 + c * 3));
            }
            glDrawElementsInstanced(GL_TRIANGLES, prim.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - begin));
        }
        triangles_ += static_cast<std::size_t>(prim.count / 3) * (first.skinned ? 1 : end - begin);
        ++calls_;
    }
}

void ModelPass::drawItems(const FrameView& view, FrontFace& front, bool transparent) {
    if (items_.empty()) {
        return;
    }
    groupByMesh(transparent);
    uploadInstances();
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    DrawState state;
    for (const auto& [begin, end] : groups_) {
        drawGroup(begin, end, view, front, transparent, state);
    }
    if (!state.culling) {
        glEnable(GL_CULL_FACE);
    }
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

} // namespace errands
