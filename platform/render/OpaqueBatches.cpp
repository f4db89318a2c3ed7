#include "platform/render/OpaqueBatches.h"

#include "platform/render/FrameView.h"

#include <algorithm>
#include <string>

namespace errands {

namespace {

static_assert(sizeof(OpaqueBatches::Instance) == 30 * sizeof(float));

// `colour` is how the colour varying is interpolated: "flat" for the meshes whose faces are flat (boxes, planes,
// quads: the light is the same at every corner of a face, so llvmpipe need not interpolate it), else "smooth".
std::string vertexShader(const char* colour) {
    return Lighting::lightGlsl() + colour + " out vec4 vColor;\n" + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iLit;
uniform mat4 uViewProjection;
out vec3 vFromEye;
flat out float vHaze;
void main() {
    vColor = vec4(light(mat3(iNormal0, iNormal1, iNormal2) * aNormal, iColor.rgb, iLit), iColor.a);
    vHaze = 0.85 * iLit;
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vFromEye = world.xyz - uEye;
    gl_Position = uViewProjection * world;
}
)";
}

// `hazed` false is for the shapes the haze does not reach (wholly nearer than where it starts, or unlit): the same
// colour without working out the haze, and one varying less for llvmpipe to carry to each pixel.
std::string fragmentShader(const char* colour, bool hazed) {
    if (!hazed) {
        return std::string(ERRANDS_GLSL_VERSION) + colour + R"( in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";
    }
    return Lighting::hazeGlsl() + colour + R"( in vec4 vColor;
in vec3 vFromEye;
flat in float vHaze;
out vec4 fragColor;
void main() {
    fragColor = vec4(haze(vFromEye, vColor.rgb, vHaze), vColor.a);
}
)";
}

// The small round shapes (people, trees, lamps) before the boxes, which hold the ground and the walls; by mesh kind.
constexpr std::array<int, static_cast<std::size_t>(MeshKind::Count)> kRank{6, 0, 3, 7, 8, 1, 2, 4, 5};

} // namespace

OpaqueBatches::OpaqueBatches(const ShapeMeshes& meshes) : meshes_(meshes) {
    for (const bool flat : {false, true}) {
        for (const bool hazed : {false, true}) {
            const char* colour = flat ? "flat" : "smooth";
            Program& p = programs_[flat][hazed];
            p.program = ShaderProgram(vertexShader(colour).c_str(), fragmentShader(colour, hazed).c_str());
            p.light = Lighting::locate(p.program);
            p.viewProjection = p.program.uniform("uViewProjection");
        }
    }
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), nullptr, GL_STREAM_DRAW);
    for (std::size_t k = 0; k < vaos_.size(); ++k) {
        const ShapeMesh& mesh = meshes_[static_cast<MeshKind>(k)];
        glGenVertexArrays(1, &vaos_[k]);
        glBindVertexArray(vaos_[k]);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        for (GLuint a = 2; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        pointInstances(0);
        glBindVertexArray(0);
    }
}

OpaqueBatches::~OpaqueBatches() {
    for (GLuint& vao : vaos_) {
        glDeleteVertexArrays(1, &vao);
    }
    glDeleteBuffers(1, &instanceVbo_);
}

// Points the bound vertex array's per-instance attributes at instance `first`.
void OpaqueBatches::pointInstances(std::size_t first) const {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(first * sizeof(Instance) + offset); };
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + c * 4 * sizeof(float)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
    }
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, lit)));
}

// Orders the items by batch (rank, facing, haze), keeping their order within one; the key's lowest bit is the haze.
void OpaqueBatches::sortIntoBatches(const std::vector<DrawItem>& opaque, const FrameView& view) {
    const float fogEnd = Lighting::fogEnd(view);
    batchKeys_.resize(opaque.size());
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        const DrawItem& item = opaque[i];
        // Of one kind, those the haze does not reach first (they are the near ones).
        const bool hazeFree =
            !item.lit || (fogEnd > Lighting::kFogStart &&
                          (item.model.translation() - view.eye).length() + item.radius <= Lighting::kFogStart);
        batchKeys_[i] =
            (kRank[static_cast<std::size_t>(item.mesh)] * 2 + (item.mirrored ? 1 : 0)) * 2 + (hazeFree ? 0 : 1);
    }
    batchOrder_.resize(opaque.size());
    for (std::size_t i = 0; i < batchOrder_.size(); ++i) {
        batchOrder_[i] = i;
    }
    std::stable_sort(batchOrder_.begin(), batchOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return batchKeys_[a] < batchKeys_[b]; });
}

void OpaqueBatches::upload(const std::vector<DrawItem>& opaque) {
    instances_.resize(opaque.size());
    for (std::size_t k = 0; k < batchOrder_.size(); ++k) {
        const DrawItem& item = opaque[batchOrder_[k]];
        instances_[k] = {item.model.m,
                         item.normal,
                         {item.color.r, item.color.g, item.color.b, item.color.a},
                         item.lit ? 1.0f : 0.0f};
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW); // a fresh buffer: no wait on the last frame
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
}

void OpaqueBatches::setFrame(const FrameView& view) {
    for (const auto& byHaze : programs_) {
        for (const auto& p : byHaze) {
            p.program.use();
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, view.viewProjection.m.data());
            Lighting::set(p.light, view);
        }
    }
}

int OpaqueBatches::draw(const std::vector<DrawItem>& opaque, const FrameView& view, FrontFace& front) {
    if (opaque.empty()) {
        return 0;
    }
    sortIntoBatches(opaque, view);
    upload(opaque);
    setFrame(view);
    GLuint current = 0;
    int calls = 0;
    for (std::size_t begin = 0; begin < batchOrder_.size();) {
        const int key = batchKeys_[batchOrder_[begin]];
        std::size_t end = begin + 1;
        while (end < batchOrder_.size() && batchKeys_[batchOrder_[end]] == key) {
            ++end;
        }
        const DrawItem& first = opaque[batchOrder_[begin]];
        front.follow(first.mirrored);
        const GLuint wanted = programs_[flatFaced(first.mesh)][(key & 1) != 0].program.id();
        if (wanted != current) {
            current = wanted;
            glUseProgram(current);
        }
        const auto kind = static_cast<std::size_t>(first.mesh);
        glBindVertexArray(vaos_[kind]);
        pointInstances(begin);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[first.mesh].count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - begin));
        ++calls;
        begin = end;
    }
    return calls;
}

} // namespace errands
