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

// glTF's colours are linear; the shapes' (and so the screen's) are not: the product goes back once, per vertex.
std::string vertexShader(bool skinned) {
    std::string s = Lighting::lightGlsl();
    s += R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uBaseColor;
out vec4 vColor;
out vec2 vUv;
out vec3 vFromEye;
)";
    if (skinned) {
        s += "layout(location = 4) in uvec4 aJoints;\nlayout(location = 5) in vec4 aWeights;\n"
             "uniform mat4 uJoints[" +
             std::to_string(Model::Limits::jointsPerSkin) + "];\n";
    } else {
        s += R"(layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
layout(location = 10) in vec3 iNormal0;
layout(location = 11) in vec3 iNormal1;
layout(location = 12) in vec3 iNormal2;
)";
    }
    s += "void main() {\n";
    if (skinned) {
        s += R"(    mat4 m = aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
             aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w];
    vec3 n = mat3(m) * aNormal;
)";
    } else {
        s += "    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);\n"
             "    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;\n";
    }
    s += R"(    vec4 world = m * vec4(aPosition, 1.0);
    vec3 base = pow(max(aColor.rgb * uBaseColor.rgb, vec3(0.0)), vec3(1.0 / 2.2));
    vColor = vec4(light(n, base, 1.0), aColor.a * uBaseColor.a);
    vUv = aUv;
    vFromEye = world.xyz - uEye;
    gl_Position = uViewProjection * world;
}
)";
    return s;
}

const char* kFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uEmissive;
uniform float uCutoff;
in vec4 vColor;
in vec2 vUv;
in vec3 vFromEye;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a < uCutoff) {
        discard;
    }
    fragColor = vec4(haze(vFromEye, c.rgb + uEmissive, 0.85), c.a);
}
)";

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
    const std::string fragment = Lighting::hazeGlsl() + kFragment;
    for (const bool skinned : {false, true}) {
        Program& p = skinned ? skinned_ : instanced_;
        p.program = ShaderProgram(vertexShader(skinned).c_str(), fragment.c_str());
        p.light = Lighting::locate(p.program);
        p.viewProjection = p.program.uniform("uViewProjection");
        p.baseColor = p.program.uniform("uBaseColor");
        p.emissive = p.program.uniform("uEmissive");
        p.texture = p.program.uniform("uTexture");
        p.cutoff = p.program.uniform("uCutoff");
        p.joints = p.program.uniform("uJoints");
    }
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, kInstanceFloats * sizeof(float), nullptr, GL_STREAM_DRAW);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

ModelPass::~ModelPass() {
    uploaded_.clear();
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteTextures(1, &white_);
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

void ModelPass::use(Program& p, const FrameView& view) {
    p.program.use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m.data());
    Lighting::set(p.light, view);
    glUniform1i(p.texture, 0);
    glActiveTexture(GL_TEXTURE0);
}

void ModelPass::bindMaterial(const Program& p, const Model& model, int material, const Gpu& gpu, bool& culling,
                             const ModelRenderer* dressed) {
    Model::Material plain;
    const Model::Material& m = material >= 0 ? model.materials[static_cast<std::size_t>(material)] : plain;
    const Color base = dressed ? dressed->materialColor(material) : m.baseColor;
    glUniform4f(p.baseColor, base.r, base.g, base.b, base.a);
    const Vec3 e = linearToScreen(m.emissive);
    glUniform3f(p.emissive, e.x, e.y, e.z);
    glUniform1f(p.cutoff, m.alphaMode == Model::AlphaMode::Mask ? m.alphaCutoff : -1.0f);
    glBindTexture(GL_TEXTURE_2D, m.baseTexture >= 0 ? gpu.textures[static_cast<std::size_t>(m.baseTexture)] : white_);
    if (m.doubleSided == culling) {
        culling = !m.doubleSided;
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
}

void ModelPass::drawOpaque(const FrameView& view, FrontFace& front) {
    calls_ = 0;
    triangles_ = 0;
    drawItems(view, front, false);
}

void ModelPass::drawTransparent(const FrameView& view, FrontFace& front) {
    drawItems(view, front, true);
}

void ModelPass::drawItems(const FrameView& view, FrontFace& front, bool transparent) {
    if (items_.empty()) {
        return;
    }
    // Instances of one mesh go together, in the order of their nearest (or, see-through, of their farthest).
    std::vector<std::size_t> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = transparent ? order.size() - 1 - i : i;
    }
    std::vector<std::pair<std::size_t, std::size_t>> groups; // first and last+1 in `sorted`
    std::vector<std::size_t> sorted;
    {
        std::map<std::pair<const Model*, int>, std::vector<std::size_t>> byMesh;
        std::vector<std::pair<const Model*, int>> firstSeen;
        for (std::size_t i : order) {
            const Item& it = items_[i];
            const auto key = std::make_pair(it.model, it.skinned ? -1 - static_cast<int>(i) : it.mesh);
            auto& list = byMesh[key];
            if (list.empty()) {
                firstSeen.push_back(key);
            }
            list.push_back(i);
        }
        for (const auto& key : firstSeen) {
            const auto& list = byMesh[key];
            groups.emplace_back(sorted.size(), sorted.size() + list.size());
            sorted.insert(sorted.end(), list.begin(), list.end());
        }
    }
    instances_.resize(sorted.size() * kInstanceFloats);
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const Item& it = items_[sorted[k]];
        std::copy(it.world.m.begin(), it.world.m.end(),
                  instances_.begin() + static_cast<std::ptrdiff_t>(k * kInstanceFloats));
        std::copy(it.normal.begin(), it.normal.end(),
                  instances_.begin() + static_cast<std::ptrdiff_t>(k * kInstanceFloats + 16));
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(float));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    bool culling = true;
    Program* current = nullptr;
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (const auto& [begin, end] : groups) {
        const Item& first = items_[sorted[begin]];
        Gpu& gpu = upload(*first.model);
        Program& p = first.skinned ? skinned_ : instanced_;
        if (current != &p) {
            current = &p;
            use(p, view);
        }
        if (first.skinned) {
            first.skinned->jointMatrices(skinMatrices_);
            jointFloats_.resize(skinMatrices_.size() * 16);
            for (std::size_t j = 0; j < skinMatrices_.size(); ++j) {
                std::copy(skinMatrices_[j].m, skinMatrices_[j].m + 16,
                          jointFloats_.begin() + static_cast<std::ptrdiff_t>(j * 16));
            }
            glUniformMatrix4fv(p.joints, static_cast<GLsizei>(skinMatrices_.size()), GL_FALSE, jointFloats_.data());
        }
        front.follow(first.mirrored);
        for (const Gpu::Primitive& prim : gpu.meshes[static_cast<std::size_t>(first.mesh)]) {
            if (prim.blend != transparent) {
                continue;
            }
            bindMaterial(p, *first.model, prim.material, gpu, culling,
                         first.skinned ? first.skinned->owner() : nullptr);
            if (first.skinned) {
                glBindVertexArray(prim.plainVao);
                glDrawElements(GL_TRIANGLES, prim.count, GL_UNSIGNED_INT, nullptr);
                triangles_ += static_cast<std::size_t>(prim.count / 3);
            } else {
                glBindVertexArray(prim.instancedVao);
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
                for (GLuint c = 0; c < 4; ++c) {
                    glVertexAttribPointer(
                        6 + c, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>((begin * kInstanceFloats + c * 4) * sizeof(float)));
                }
                for (GLuint c = 0; c < 3; ++c) {
                    glVertexAttribPointer(
                        10 + c, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>((begin * kInstanceFloats + 16 + c * 3) * sizeof(float)));
                }
                glDrawElementsInstanced(GL_TRIANGLES, prim.count, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(end - begin));
                triangles_ += static_cast<std::size_t>(prim.count / 3) * (end - begin);
            }
            ++calls_;
        }
    }
    if (!culling) {
        glEnable(GL_CULL_FACE);
    }
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

} // namespace errands
