#include "platform/render/SceneRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Renderers.h"

#include "platform/render/Gl.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace errands {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Column-major, as OpenGL takes it.
struct Mat4 {
    std::array<float, 16> m{};

    static Mat4 identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) {
                    s += at(row, k) * o.at(k, c);
                }
                r.at(row, c) = s;
            }
        }
        return r;
    }
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
};

// Translation, rotation and scale, in the engine's axes.
Mat4 trs(Vec3 p, const Quat& q, Vec3 s) {
    const Vec3 axes[3] = {q * Vec3::right() * s.x, q * Vec3::up() * s.y, q * Vec3::forward() * s.z};
    Mat4 r = Mat4::identity();
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = p.x;
    r.at(1, 3) = p.y;
    r.at(2, 3) = p.z;
    return r;
}

// The inverse transpose of a rotation times a scale is the rotation times the inverse scale.
std::array<float, 9> normalMatrix(const Quat& q, Vec3 s) {
    auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1 / v : 0.0f; };
    const Vec3 axes[3] = {q * Vec3::right() * inv(s.x), q * Vec3::up() * inv(s.y), q * Vec3::forward() * inv(s.z)};
    std::array<float, 9> n{};
    for (std::size_t c = 0; c < 3; ++c) {
        n[c * 3 + 0] = axes[c].x;
        n[c * 3 + 1] = axes[c].y;
        n[c * 3 + 2] = axes[c].z;
    }
    return n;
}

// The engine looks along +z with y up; OpenGL's eye space looks along -z, so depth is mirrored on the way in.
Mat4 viewMatrix(Vec3 eye, const Quat& rotation) {
    const Quat inv = rotation.inverse();
    const Vec3 axes[3] = {inv * Vec3::right(), inv * Vec3::up(), inv * Vec3::forward()};
    const Vec3 t = inv * (-eye);
    Mat4 r = Mat4::identity();
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = -axes[c].z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = -t.z;
    return r;
}

Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    const float f = 1 / std::tan(fovYDegrees * kPi / 360.0f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    r.at(3, 2) = -1;
    return r;
}

struct MeshData {
    std::vector<float> vertices; // position, normal
    std::vector<std::uint32_t> indices;

    std::uint32_t add(Vec3 p, Vec3 n) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint32_t>(vertices.size() / 6 - 1);
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
};

MeshData boxMesh() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3 n : normals) {
        // Two axes across the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = Vec3::cross(n, u);
        const Vec3 c = n * 0.5f;
        const auto a = m.add(c - u * 0.5f - v * 0.5f, n);
        const auto b = m.add(c + u * 0.5f - v * 0.5f, n);
        const auto cc = m.add(c + u * 0.5f + v * 0.5f, n);
        const auto d = m.add(c - u * 0.5f + v * 0.5f, n);
        m.quad(a, b, cc, d);
    }
    return m;
}

MeshData sphereMesh(int stacks, int slices) {
    MeshData m;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.add(n * 0.5f, n);
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(stacks); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            m.quad(i * row + j, i * row + j + 1, (i + 1) * row + j + 1, (i + 1) * row + j);
        }
    }
    return m;
}

MeshData cylinderMesh(int slices) {
    MeshData m;
    for (int j = 0; j < slices; ++j) {
        const float a0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float a1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)};
        const Vec3 n1{std::cos(a1), 0, std::sin(a1)};
        const Vec3 lo{0, -0.5f, 0};
        const Vec3 hi{0, 0.5f, 0};
        m.quad(m.add(n0 * 0.5f + lo, n0), m.add(n0 * 0.5f + hi, n0), m.add(n1 * 0.5f + hi, n1),
               m.add(n1 * 0.5f + lo, n1));
        for (const Vec3 cap : {hi, lo}) {
            const Vec3 n = cap * 2.0f;
            const auto c = m.add(cap, n);
            const auto b = m.add(n0 * 0.5f + cap, n);
            const auto d = m.add(n1 * 0.5f + cap, n);
            if (cap.y > 0) {
                m.indices.insert(m.indices.end(), {c, d, b});
            } else {
                m.indices.insert(m.indices.end(), {c, b, d});
            }
        }
    }
    return m;
}

MeshData planeMesh() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    m.quad(m.add({-0.5f, 0, -0.5f}, n), m.add({-0.5f, 0, 0.5f}, n), m.add({0.5f, 0, 0.5f}, n),
           m.add({0.5f, 0, -0.5f}, n));
    return m;
}

// Faces the camera (its normal points back along the camera's forward).
MeshData quadMesh() {
    MeshData m;
    const Vec3 n{0, 0, -1};
    m.quad(m.add({-0.5f, -0.5f, 0}, n), m.add({-0.5f, 0.5f, 0}, n), m.add({0.5f, 0.5f, 0}, n),
           m.add({0.5f, -0.5f, 0}, n));
    return m;
}

// The light every shape gets, for both programs, worked out at the vertices: the shapes are smooth enough that
// it shows no difference, and llvmpipe's time goes into the pixels. `lit` 0 keeps the colour as it is (markers,
// sprites).
const std::string kLightGlsl = std::string(ERRANDS_GLSL_VERSION) + R"(
uniform vec3 uToSun;
uniform vec3 uEye;
vec3 light(vec3 normal, vec3 color, float lit) {
    vec3 n = normalize(normal);
    float sun = max(dot(n, uToSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    return color * mix(1.0, 0.28 + 0.1 * sky + 0.65 * sun, lit);
}
)";

// The haze, per pixel: the ground is one huge box, whose corners are far from what the camera looks at.
const std::string kHazeGlsl = std::string(ERRANDS_GLSL_VERSION) + R"(
uniform vec3 uFogColor;
uniform vec2 uFog; // where the haze starts and where it is thickest, in metres from the eye
vec3 haze(vec3 fromEye, vec3 color, float amount) {
    return mix(color, uFogColor, amount * smoothstep(uFog.x, uFog.y, length(fromEye)));
}
)";

const std::string kVertexShader = kLightGlsl + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform float uLit;
out vec4 vColor;
out vec3 vFromEye;
void main() {
    vColor = vec4(light(uNormal * aNormal, uColor.rgb, uLit), uColor.a);
    vec4 world = uModel * vec4(aPosition, 1.0);
    vFromEye = world.xyz - uEye;
    gl_Position = uViewProjection * world;
}
)";

const std::string kFragmentShader = kHazeGlsl + R"(
in vec4 vColor;
in vec3 vFromEye;
uniform float uLit;
out vec4 fragColor;
void main() {
    fragColor = vec4(haze(vFromEye, vColor.rgb, 0.85 * uLit), vColor.a);
}
)";

// The sky behind everything: from the haze at the horizon up to a deeper blue, by the height of each pixel's view
// ray. Below the horizon it is the haze's colour, which the view is cleared to, so it is drawn only above the
// horizon (at the far plane): one triangle over the screen, cut at the horizon's line. Thin triangles across the
// screen would cost llvmpipe a pass over every 4x4 block each of them touches; this fills whole tiles. The ray is
// linear across the screen, so it is interpolated exactly, and the colour worked out per pixel.
const char* kSkyVertexShader = ERRANDS_GLSL_VERSION R"(
layout(location = 0) in vec2 aScreen;
uniform vec3 uForward;
uniform vec3 uRight; // scaled to the screen's half width at unit distance
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vRay = uForward + aScreen.x * uRight + aScreen.y * uUp;
    gl_Position = vec4(aScreen, 1.0, 1.0);
}
)";

const char* kSkyFragmentShader = ERRANDS_GLSL_VERSION R"(
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    float up = vRay.y * inversesqrt(dot(vRay, vRay));
    fragColor = vec4(mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6)), 1.0);
}
)";

// The part of the triangle over the screen (-1..3 on both axes, corners in normalised device coordinates) where the
// view ray `forward + x right + y up` points above the horizon, as a fan of at most four corners.
std::vector<std::array<float, 2>> skyAboveHorizon(Vec3 forward, Vec3 right, Vec3 up) {
    const std::array<std::array<float, 2>, 3> screen{{{-1, -1}, {3, -1}, {-1, 3}}};
    auto height = [&](const std::array<float, 2>& p) { return forward.y + p[0] * right.y + p[1] * up.y; };
    std::vector<std::array<float, 2>> kept;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const auto& a = screen[i];
        const auto& b = screen[(i + 1) % screen.size()];
        const float ha = height(a);
        const float hb = height(b);
        if (ha >= 0) {
            kept.push_back(a);
        }
        if ((ha >= 0) != (hb >= 0)) {
            const float t = ha / (ha - hb);
            kept.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    }
    return kept;
}

// A soft dark disc on the ground: the plane mesh, dark at its centre and fading out to its rim.
const char* kShadowVertexShader = ERRANDS_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz * 2.0;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kShadowFragmentShader = ERRANDS_GLSL_VERSION R"(
in vec2 vLocal;
uniform float uDarkness;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    if (r > 1.0) {
        discard;
    }
    fragColor = vec4(0.0, 0.0, 0.0, uDarkness * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

// The opaque shapes are drawn one call per kind of mesh: each instance brings its own model and normal matrices,
// colour and lighting switch (the same lighting as above).
// `colour` is how the colour varying is interpolated: "flat" for the meshes whose faces are flat (boxes, planes,
// quads: the light is the same at every corner of a face, so llvmpipe need not interpolate it), else "smooth".
std::string instancedVertexShader(const char* colour) {
    return kLightGlsl + colour + " out vec4 vColor;\n" + R"(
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
std::string instancedFragmentShader(const char* colour, bool hazed) {
    if (!hazed) {
        return std::string(ERRANDS_GLSL_VERSION) + colour + R"( in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";
    }
    return kHazeGlsl + colour + R"( in vec4 vColor;
in vec3 vFromEye;
flat in float vHaze;
out vec4 fragColor;
void main() {
    fragColor = vec4(haze(vFromEye, vColor.rgb, vHaze), vColor.a);
}
)";
}

// Letters from the game's font atlas (the HUD's), as much as the glyph covers the pixel; hazed like the rest.
const char* kTextVertexShader = ERRANDS_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kTextFragmentShader = ERRANDS_GLSL_VERSION R"(
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    // Blended by coverage, from the atlas's mipmaps: a sign across the street is a few pixels a letter, where a
    // cut at half coverage would leave only scattered dots of each stroke.
    float cover = min(texture(uAtlas, vUv).a * 1.4, 1.0);
    if (cover < 0.02) {
        discard;
    }
    float haze = 0.85 * smoothstep(uFog.x, uFog.y, distance(vWorld, uEye));
    fragColor = vec4(mix(uColor.rgb, uFogColor, haze), uColor.a * cover);
}
)";

// Beyond the haze's start distances fade into the horizon's colour.
constexpr float kFogStart = 45;
constexpr float kFogEnd = 280;

// The round shapes come with fewer facets too, for when they are a few pixels across; a sphere has as many facets
// around as the cylinder of the same detail, so a capsule's caps meet its middle.
enum class MeshKind { Box, Sphere, Cylinder, Plane, Quad, SphereMid, SphereLow, CylinderMid, CylinderLow, Count };

// One instance as the instanced shader reads it.
struct Instance {
    std::array<float, 16> model;
    std::array<float, 9> normal;
    std::array<float, 4> color;
    float lit;
};
static_assert(sizeof(Instance) == 30 * sizeof(float));

struct DrawItem {
    MeshKind mesh;
    Mat4 model;
    std::array<float, 9> normal;
    Color color;
    bool lit;
    bool mirrored; // a negative scale turns the faces inside out
    float depth = 0;
    float radius = 0; // of a sphere around it
    // How wide a round shape is and where it is, for the detail of its mesh (a capsule's parts share the capsule's).
    float roundWidth = 0;
    Vec3 roundAt{};
};

Color tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

struct SceneRenderer::Gl {
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLuint instancedVao = 0;
        GLsizei count = 0;
    };
    GLuint program = 0;
    struct InstancedProgram {
        GLuint id = 0;
        GLint uViewProjection = -1, uToSun = -1, uEye = -1, uFogColor = -1, uFog = -1;
    };
    // By flat faces, then by haze.
    std::array<std::array<InstancedProgram, 2>, 2> instancedPrograms{};
    GLuint instanceVbo = 0;
    std::vector<Instance> instances;
    std::vector<std::size_t> batchOrder;
    std::vector<int> batchKeys; // by opaque item: its batch (see renderOpaque)
    GLint uViewProjection = -1, uModel = -1, uNormal = -1, uColor = -1, uToSun = -1, uLit = -1;
    GLint uEye = -1, uFogColor = -1, uFog = -1;
    GLuint skyProgram = 0;
    GLint uSkyForward = -1, uSkyRight = -1, uSkyUp = -1, uSkyHorizon = -1, uSkyZenith = -1;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint shadowProgram = 0;
    GLint uShadowViewProjection = -1, uShadowModel = -1, uShadowDarkness = -1;
    struct Shadow {
        Mat4 model;
        float darkness;
    };
    std::vector<Shadow> shadows;
    GLuint textProgram = 0;
    GLint uTextViewProjection = -1, uTextAtlas = -1, uTextColor = -1, uTextEye = -1, uTextFogColor = -1, uTextFog = -1;
    GLuint textVao = 0, textVbo = 0;
    // The HUD's atlas is sampled without mipmaps by the HUD; the signs read it through a sampler of their own,
    // with mipmaps made once per atlas texture.
    GLuint textSampler = 0;
    GLuint mipmappedAtlas = 0;
    struct TextRun {
        GLint first;
        GLsizei count;
        Color color;
    };
    std::vector<float> textVertices; // position, uv: six vertices a letter
    std::vector<TextRun> textRuns;
    std::array<Mesh, static_cast<std::size_t>(MeshKind::Count)> meshes{};
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    bool frontIsCounterClockwise = false;

    static GLuint compile(GLenum kind, const char* source) {
        const GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetShaderInfoLog(s, sizeof info, nullptr, info);
            Log::error(std::string("scene renderer: shader does not compile: ") + info);
        }
        return s;
    }

    void upload(MeshKind kind, const MeshData& data) {
        Mesh& mesh = meshes[static_cast<std::size_t>(kind)];
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ebo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        mesh.count = static_cast<GLsizei>(data.indices.size());
    }

    static GLuint link(const char* vertex, const char* fragment) {
        const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
        const GLuint linked = glCreateProgram();
        glAttachShader(linked, vs);
        glAttachShader(linked, fs);
        glLinkProgram(linked);
        GLint ok = 0;
        glGetProgramiv(linked, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(linked, sizeof info, nullptr, info);
            Log::error(std::string("scene renderer: shaders do not link: ") + info);
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        return linked;
    }

    // A second vertex array per mesh: its vertices plus the per-instance attributes, pointed at `first`.
    void pointInstances(std::size_t first) const {
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(first * sizeof(Instance) + offset); };
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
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

    void makeInstanced(Mesh& mesh) {
        glGenVertexArrays(1, &mesh.instancedVao);
        glBindVertexArray(mesh.instancedVao);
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

    Gl() {
        program = link(kVertexShader.c_str(), kFragmentShader.c_str());
        for (const bool flat : {false, true}) {
            for (const bool hazed : {false, true}) {
                const char* colour = flat ? "flat" : "smooth";
                InstancedProgram& p = instancedPrograms[flat][hazed];
                p.id = link(instancedVertexShader(colour).c_str(), instancedFragmentShader(colour, hazed).c_str());
                p.uViewProjection = glGetUniformLocation(p.id, "uViewProjection");
                p.uToSun = glGetUniformLocation(p.id, "uToSun");
                p.uEye = glGetUniformLocation(p.id, "uEye");
                p.uFogColor = glGetUniformLocation(p.id, "uFogColor");
                p.uFog = glGetUniformLocation(p.id, "uFog");
            }
        }
        glGenBuffers(1, &instanceVbo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), nullptr, GL_STREAM_DRAW);
        uEye = glGetUniformLocation(program, "uEye");
        uFogColor = glGetUniformLocation(program, "uFogColor");
        uFog = glGetUniformLocation(program, "uFog");
        skyProgram = link(kSkyVertexShader, kSkyFragmentShader);
        uSkyForward = glGetUniformLocation(skyProgram, "uForward");
        uSkyRight = glGetUniformLocation(skyProgram, "uRight");
        uSkyUp = glGetUniformLocation(skyProgram, "uUp");
        uSkyHorizon = glGetUniformLocation(skyProgram, "uHorizon");
        uSkyZenith = glGetUniformLocation(skyProgram, "uZenith");
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindVertexArray(0);
        shadowProgram = link(kShadowVertexShader, kShadowFragmentShader);
        uShadowViewProjection = glGetUniformLocation(shadowProgram, "uViewProjection");
        uShadowModel = glGetUniformLocation(shadowProgram, "uModel");
        uShadowDarkness = glGetUniformLocation(shadowProgram, "uDarkness");
        textProgram = link(kTextVertexShader, kTextFragmentShader);
        uTextViewProjection = glGetUniformLocation(textProgram, "uViewProjection");
        uTextAtlas = glGetUniformLocation(textProgram, "uAtlas");
        uTextColor = glGetUniformLocation(textProgram, "uColor");
        uTextEye = glGetUniformLocation(textProgram, "uEye");
        uTextFogColor = glGetUniformLocation(textProgram, "uFogColor");
        uTextFog = glGetUniformLocation(textProgram, "uFog");
        glGenSamplers(1, &textSampler);
        glSamplerParameteri(textSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(textSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(textSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(textSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenVertexArrays(1, &textVao);
        glGenBuffers(1, &textVbo);
        glBindVertexArray(textVao);
        glBindBuffer(GL_ARRAY_BUFFER, textVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        uViewProjection = glGetUniformLocation(program, "uViewProjection");
        uModel = glGetUniformLocation(program, "uModel");
        uNormal = glGetUniformLocation(program, "uNormal");
        uColor = glGetUniformLocation(program, "uColor");
        uToSun = glGetUniformLocation(program, "uToSun");
        uLit = glGetUniformLocation(program, "uLit");
        upload(MeshKind::Box, boxMesh());
        upload(MeshKind::Sphere, sphereMesh(12, 20));
        upload(MeshKind::Cylinder, cylinderMesh(20));
        upload(MeshKind::Plane, planeMesh());
        upload(MeshKind::Quad, quadMesh());
        upload(MeshKind::SphereMid, sphereMesh(8, 12));
        upload(MeshKind::SphereLow, sphereMesh(6, 8));
        upload(MeshKind::CylinderMid, cylinderMesh(12));
        upload(MeshKind::CylinderLow, cylinderMesh(8));
        for (auto& mesh : meshes) {
            makeInstanced(mesh);
        }
    }

    ~Gl() {
        for (auto& mesh : meshes) {
            glDeleteBuffers(1, &mesh.ebo);
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteVertexArrays(1, &mesh.instancedVao);
        }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteProgram(program);
        for (const auto& byHaze : instancedPrograms) {
            for (const auto& p : byHaze) {
                glDeleteProgram(p.id);
            }
        }
        glDeleteProgram(skyProgram);
        glDeleteBuffers(1, &skyVbo);
        glDeleteVertexArrays(1, &skyVao);
        glDeleteProgram(textProgram);
        glDeleteBuffers(1, &textVbo);
        glDeleteVertexArrays(1, &textVao);
        glDeleteSamplers(1, &textSampler);
        glDeleteProgram(shadowProgram);
    }

    // Drops the opaque items wholly outside the view and puts the rest in an order that lets the depth test turn
    // away hidden pixels before they are shaded: nearest first, and where the eye is inside several bounds (the
    // ground, the road on it, a room's floor and walls), the smaller first.
    // `pixelsAtOne` is how many pixels one metre spans at one metre from the eye: what a round shape spans picks
    // its facets, none of them cut off by more than about a pixel at its rim.
    void sortAndCull(const Mat4& viewProjection, Vec3 eye, float pixelsAtOne) {
        cull(opaque, viewProjection, eye, pixelsAtOne);
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.radius < b.radius;
        });
    }

    // Drops the items wholly outside the view; leaves in each the distance from the eye to its bounds, and picks
    // the facets of the round ones.
    static void cull(std::vector<DrawItem>& items, const Mat4& viewProjection, Vec3 eye, float pixelsAtOne) {
        // The view's six sides as planes (a, b, c, d) with the inside where a x + b y + c z + d >= 0.
        std::array<std::array<float, 4>, 6> sides{};
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 4; ++c) {
                sides[static_cast<std::size_t>(2 * k)][static_cast<std::size_t>(c)] =
                    viewProjection.at(3, c) + viewProjection.at(k, c);
                sides[static_cast<std::size_t>(2 * k + 1)][static_cast<std::size_t>(c)] =
                    viewProjection.at(3, c) - viewProjection.at(k, c);
            }
        }
        for (auto& p : sides) {
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (float& v : p) {
                v /= length;
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            DrawItem& item = items[i];
            const Mat4& m = item.model;
            const Vec3 centre{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
            // Every mesh fills the unit box: half its diagonal, through the model's axes, bounds it.
            float diagonal = 0;
            for (int c = 0; c < 3; ++c) {
                diagonal += m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c);
            }
            const float radius = 0.5f * std::sqrt(diagonal);
            bool inside = true;
            for (const auto& p : sides) {
                if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) {
                    inside = false;
                    break;
                }
            }
            if (!inside) {
                continue;
            }
            item.depth = std::max((centre - eye).length() - radius, 0.0f);
            item.radius = radius;
            if (item.mesh == MeshKind::Sphere || item.mesh == MeshKind::Cylinder) {
                // A capsule's parts decide together, so that their rims keep meeting.
                const float pixels =
                    0.5f * item.roundWidth * pixelsAtOne / std::max((item.roundAt - eye).length(), 0.05f);
                const int level = pixels < 7 ? 2 : pixels < 20 ? 1 : 0;
                constexpr MeshKind spheres[3] = {MeshKind::Sphere, MeshKind::SphereMid, MeshKind::SphereLow};
                constexpr MeshKind cylinders[3] = {MeshKind::Cylinder, MeshKind::CylinderMid, MeshKind::CylinderLow};
                item.mesh = (item.mesh == MeshKind::Sphere ? spheres : cylinders)[level];
            }
            items[kept++] = item;
        }
        items.resize(kept);
    }

    // The opaque items, one instanced call per mesh, facing and haze, each kind in the order sortAndCull left;
    // returns the number of calls.
    int renderOpaque(const Mat4& viewProjection, Vec3 toSun, Vec3 eye, float fogStart, float fogEnd) {
        if (opaque.empty()) {
            return 0;
        }
        // The small round shapes (people, trees, lamps) before the boxes, which hold the ground and the walls; of
        // one kind, those the haze does not reach first (they are the near ones).
        constexpr std::array<int, static_cast<std::size_t>(MeshKind::Count)> rank{6, 0, 3, 7, 8, 1, 2, 4, 5};
        batchKeys.resize(opaque.size());
        for (std::size_t i = 0; i < opaque.size(); ++i) {
            const DrawItem& item = opaque[i];
            const Vec3 centre{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
            const bool hazeFree = !item.lit || (fogEnd > fogStart && (centre - eye).length() + item.radius <= fogStart);
            batchKeys[i] =
                (rank[static_cast<std::size_t>(item.mesh)] * 2 + (item.mirrored ? 1 : 0)) * 2 + (hazeFree ? 0 : 1);
        }
        auto key = [&](std::size_t i) { return batchKeys[i]; };
        auto hazed = [&](std::size_t i) { return (batchKeys[i] & 1) != 0; };
        batchOrder.resize(opaque.size());
        for (std::size_t i = 0; i < batchOrder.size(); ++i) {
            batchOrder[i] = i;
        }
        std::stable_sort(batchOrder.begin(), batchOrder.end(),
                         [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        instances.resize(opaque.size());
        for (std::size_t k = 0; k < batchOrder.size(); ++k) {
            const DrawItem& item = opaque[batchOrder[k]];
            instances[k] = {item.model.m,
                            item.normal,
                            {item.color.r, item.color.g, item.color.b, item.color.a},
                            item.lit ? 1.0f : 0.0f};
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW); // a fresh buffer: no wait on the last frame
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());

        for (const auto& byHaze : instancedPrograms) {
            for (const auto& p : byHaze) {
                glUseProgram(p.id);
                glUniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, viewProjection.m.data());
                glUniform3f(p.uToSun, toSun.x, toSun.y, toSun.z);
                glUniform3f(p.uEye, eye.x, eye.y, eye.z);
                glUniform3f(p.uFogColor, kHorizonColor.r, kHorizonColor.g, kHorizonColor.b);
                glUniform2f(p.uFog, fogStart, fogEnd);
            }
        }
        GLuint current = 0;
        int calls = 0;
        for (std::size_t begin = 0; begin < batchOrder.size();) {
            std::size_t end = begin + 1;
            while (end < batchOrder.size() && key(batchOrder[end]) == key(batchOrder[begin])) {
                ++end;
            }
            const DrawItem& first = opaque[batchOrder[begin]];
            if (first.mirrored != frontIsCounterClockwise) {
                frontIsCounterClockwise = first.mirrored;
                glFrontFace(frontIsCounterClockwise ? GL_CCW : GL_CW);
            }
            const bool flat =
                first.mesh == MeshKind::Box || first.mesh == MeshKind::Plane || first.mesh == MeshKind::Quad;
            const GLuint wanted = instancedPrograms[flat][hazed(batchOrder[begin])].id;
            if (wanted != current) {
                current = wanted;
                glUseProgram(current);
            }
            const Mesh& mesh = meshes[static_cast<std::size_t>(first.mesh)];
            glBindVertexArray(mesh.instancedVao);
            pointInstances(begin);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - begin));
            ++calls;
            begin = end;
        }
        glUseProgram(program);
        return calls;
    }

    void add(MeshKind mesh, Vec3 p, const Quat& q, Vec3 s, Color color, bool lit = true, float roundWidth = -1,
             Vec3 roundAt = {}) {
        DrawItem item{mesh, trs(p, q, s), normalMatrix(q, s), color, lit, s.x * s.y * s.z < 0};
        if (roundWidth >= 0) {
            item.roundWidth = roundWidth;
            item.roundAt = roundAt;
        } else {
            const float across = std::max(std::abs(s.x), std::abs(s.z));
            item.roundWidth = mesh == MeshKind::Sphere ? std::max(across, std::abs(s.y)) : across;
            item.roundAt = p;
        }
        (color.a < 0.999f ? transparent : opaque).push_back(item);
    }

    // A capsule keeps round caps under a tall scale: a cylinder between two spheres as wide as it is.
    void addCapsule(Vec3 p, const Quat& q, Vec3 s, Color color) {
        const float width = std::max(std::abs(s.x), std::abs(s.z));
        const float cap = std::min(width, std::abs(s.y)) * 0.5f;
        const float middle = std::max(std::abs(s.y) - 2 * cap, 0.0f);
        add(MeshKind::Cylinder, p, q, {s.x, middle, s.z}, color, true, width, p);
        for (const float side : {1.0f, -1.0f}) {
            add(MeshKind::Sphere, p + q * Vec3{0, side * middle * 0.5f, 0}, q, {s.x, 2 * cap, s.z}, color, true, width,
                p);
        }
    }

    void render(const DrawItem& item) {
        // Every mesh winds counter-clockwise seen from outside; the view mirrors depth, so fronts turn clockwise.
        if (item.mirrored != frontIsCounterClockwise) {
            frontIsCounterClockwise = item.mirrored;
            glFrontFace(frontIsCounterClockwise ? GL_CCW : GL_CW);
        }
        glUniformMatrix4fv(uModel, 1, GL_FALSE, item.model.m.data());
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, item.normal.data());
        glUniform4f(uColor, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform1f(uLit, item.lit ? 1.0f : 0.0f);
        const Mesh& mesh = meshes[static_cast<std::size_t>(item.mesh)];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }
};

SceneRenderer::SceneRenderer() : gl_(std::make_unique<Gl>()) {}

SceneRenderer::~SceneRenderer() = default;

Color SceneRenderer::spriteColor(std::string_view sprite) {
    if (sprite.empty()) {
        return {};
    }
    std::uint32_t h = 2166136261u;
    for (const char c : sprite) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    auto channel = [](std::uint32_t v) { return 0.55f + 0.45f * static_cast<float>(v & 0xff) / 255.0f; };
    return {channel(h), channel(h >> 8), channel(h >> 16), 1};
}

void SceneRenderer::draw(Engine& engine, int width, int height) {
    Gl& gl = *gl_;
    gl.opaque.clear();
    gl.transparent.clear();
    lastDrawCalls_ = 0;

    glViewport(0, 0, width, height);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (width <= 0 || height <= 0) {
        return;
    }

    for (const MeshRenderer* r : engine.findComponents<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) {
            continue;
        }
        const SceneObject& o = r->object();
        const Vec3 p = o.position();
        const Quat q = o.rotation();
        const Vec3 s = o.lossyScale();
        const Color c = r->drawColor();
        switch (r->shape) {
        case MeshShape::Box:
            gl.add(MeshKind::Box, p, q, s, c);
            break;
        case MeshShape::Sphere:
            gl.add(MeshKind::Sphere, p, q, s, c);
            break;
        case MeshShape::Cylinder:
            gl.add(MeshKind::Cylinder, p, q, s, c);
            break;
        case MeshShape::Capsule:
            gl.addCapsule(p, q, s, c);
            break;
        case MeshShape::Plane:
            gl.add(MeshKind::Plane, p, q, s, c);
            break;
        }
    }

    // A character model stands on its origin: body, head, and a nose so its facing reads at a glance. Over a
    // jointed figure the figure's own parts are drawn instead.
    for (const SkinnedMeshRenderer* r : engine.findComponents<SkinnedMeshRenderer>()) {
        if (!r->isActiveAndEnabled() || r->object().childCount() > 0) {
            continue;
        }
        const SceneObject& o = r->object();
        const Vec3 p = o.position();
        const Quat q = o.rotation();
        const Vec3 s = o.lossyScale();
        const Color body = r->sharedMaterial ? r->sharedMaterial->color : Color{0.8f, 0.35f, 0.45f, 1};
        const Color skin{0.96f, 0.8f, 0.68f, body.a};
        gl.addCapsule(p + q * Vec3{0, 0.68f * s.y, 0}, q, {0.5f * s.x, 1.36f * s.y, 0.38f * s.z}, body);
        gl.add(MeshKind::Sphere, p + q * Vec3{0, 1.52f * s.y, 0}, q, Vec3{0.34f * s.x, 0.36f * s.y, 0.34f * s.z}, skin);
        gl.add(MeshKind::Box, p + q * Vec3{0, 1.52f * s.y, 0.18f * s.z}, q, {0.06f * s.x, 0.06f * s.y, 0.08f * s.z},
               skin);
    }

    const Camera* camera = Camera::main(engine);
    Vec3 eye{0, 8, -14};
    Quat look = Quat::lookRotation(Vec3{0, 0, 0} - eye);
    float fov = 60, nearClip = 0.1f, farClip = 1000;
    if (camera) {
        eye = camera->object().position();
        look = camera->object().rotation();
        // A camera set up wrong in a scene still gives a picture.
        fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        nearClip = std::max(camera->nearClip, 0.001f);
        farClip = std::max(camera->farClip, nearClip * 2);
    }

    for (const SpriteRenderer* r : engine.findComponents<SpriteRenderer>()) {
        if (!r->isActiveAndEnabled()) {
            continue;
        }
        const Vec3 s = r->object().lossyScale();
        gl.add(MeshKind::Quad, r->object().position(), look, {s.x, s.y, 1}, tint(spriteColor(r->sprite), r->color),
               false);
    }

    // Eight specks rising around the effect, fading as they go.
    for (const ParticleEffect* e : engine.findComponents<ParticleEffect>()) {
        if (!e->isActiveAndEnabled() || !e->isPlaying() || !e->emissionEnabled()) {
            continue;
        }
        const Vec3 p = e->object().position();
        const Vec3 s = e->object().lossyScale();
        const float t = e->playbackTime();
        for (int i = 0; i < 8; ++i) {
            const float phase = std::fmod(t * 0.8f + static_cast<float>(i) / 8.0f, 1.0f);
            const float angle = static_cast<float>(i) * kPi / 4 + t * 1.5f;
            const Vec3 at = p + Vec3{std::cos(angle) * 0.4f * s.x, phase * 1.2f * s.y, std::sin(angle) * 0.4f * s.z};
            Color c = e->color;
            c.a *= 0.9f * (1 - phase);
            gl.add(MeshKind::Sphere, at, Quat::identity(), s * 0.14f, c, false);
        }
    }

    // Words in the world, laid out from the font the HUD draws with (there is none before a window's HUD exists).
    gl.textVertices.clear();
    gl.textRuns.clear();
    ImFont* font = ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
    if (font && font->ContainerAtlas && font->FontSize > 0) {
        for (const TextMesh* t : engine.findComponents<TextMesh>()) {
            if (!t->isActiveAndEnabled() || t->text.empty()) {
                continue;
            }
            const SceneObject& o = t->object();
            const float scale = t->size / font->FontSize;
            const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, t->text.c_str()).x * scale;
            const Quat q = o.rotation();
            // Read from in front: the reader's right is the object's left.
            const Vec3 across = q * Vec3{-1, 0, 0};
            const Vec3 down = q * Vec3{0, -1, 0};
            const Vec3 origin = o.position() - across * (width / 2) - down * (t->size / 2) + q * Vec3{0, 0, 0.01f};
            const auto first = static_cast<GLint>(gl.textVertices.size() / 5);
            float x = 0;
            for (const char* c = t->text.c_str(); *c; ++c) {
                const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(static_cast<unsigned char>(*c)));
                if (!g) {
                    continue;
                }
                auto corner = [&](float gx, float gy, float u, float v) {
                    const Vec3 p = origin + across * ((x + gx) * scale) + down * (gy * scale);
                    gl.textVertices.insert(gl.textVertices.end(), {p.x, p.y, p.z, u, v});
                };
                if (g->Visible) {
                    corner(g->X0, g->Y0, g->U0, g->V0);
                    corner(g->X1, g->Y0, g->U1, g->V0);
                    corner(g->X1, g->Y1, g->U1, g->V1);
                    corner(g->X0, g->Y0, g->U0, g->V0);
                    corner(g->X1, g->Y1, g->U1, g->V1);
                    corner(g->X0, g->Y1, g->U0, g->V1);
                }
                x += g->AdvanceX;
            }
            const auto count = static_cast<GLsizei>(gl.textVertices.size() / 5) - first;
            if (count > 0) {
                gl.textRuns.push_back({first, count, t->color});
            }
        }
    }

    // Shadow discs lie flat under their objects, turned with their heading only.
    gl.shadows.clear();
    for (const ShadowDisc* d : engine.findComponents<ShadowDisc>()) {
        if (!d->isActiveAndEnabled()) {
            continue;
        }
        const SceneObject& o = d->object();
        Vec3 f = o.forward();
        f.y = 0;
        const Quat heading = f.length() > 1e-4f ? Quat::lookRotation(f.normalized()) : Quat::identity();
        const float r = std::max(d->radius, 0.0f);
        const float l = d->length > 0 ? d->length : 2 * r;
        const Vec3 at = o.position() + Vec3{0, 0.03f - d->drop, 0};
        gl.shadows.push_back({trs(at, heading, {2 * r, 1, l}), std::clamp(d->darkness, 0.0f, 1.0f)});
    }

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = viewMatrix(eye, look);
    const Mat4 viewProjection = perspective(fov, aspect, nearClip, farClip) * view;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Back faces are never seen through closed shapes; planes and sprites are one-sided, as in the editor.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    gl.frontIsCounterClockwise = false;
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(gl.program);
    glUniformMatrix4fv(gl.uViewProjection, 1, GL_FALSE, viewProjection.m.data());
    const Vec3 toSun = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    glUniform3f(gl.uToSun, toSun.x, toSun.y, toSun.z);
    glUniform3f(gl.uEye, eye.x, eye.y, eye.z);
    glUniform3f(gl.uFogColor, SceneRenderer::kHorizonColor.r, SceneRenderer::kHorizonColor.g,
                SceneRenderer::kHorizonColor.b);
    glUniform2f(gl.uFog, kFogStart, std::min(kFogEnd, farClip));

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const float pixelsAtOne = static_cast<float>(height) / (2 * std::tan(fov * kPi / 360.0f));
    gl.sortAndCull(viewProjection, eye, pixelsAtOne);
    Gl::cull(gl.transparent, viewProjection, eye, pixelsAtOne);
    int opaqueCalls = 0;
    if (instancing_) {
        opaqueCalls = gl.renderOpaque(viewProjection, toSun, eye, kFogStart, std::min(kFogEnd, farClip));
    } else {
        for (const DrawItem& item : gl.opaque) {
            gl.render(item);
        }
        opaqueCalls = static_cast<int>(gl.opaque.size());
    }
    // The sky after the opaque shapes, at the far plane, so only the pixels nothing covers are shaded for it.
    {
        const float tanY = std::tan(fov * kPi / 360.0f);
        const Vec3 f = look * Vec3::forward();
        const Vec3 r = look * Vec3::right() * (tanY * aspect);
        const Vec3 u = look * Vec3::up() * tanY;
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(gl.skyProgram);
        glUniform3f(gl.uSkyForward, f.x, f.y, f.z);
        glUniform3f(gl.uSkyRight, r.x, r.y, r.z);
        glUniform3f(gl.uSkyUp, u.x, u.y, u.z);
        glUniform3f(gl.uSkyHorizon, SceneRenderer::kHorizonColor.r, SceneRenderer::kHorizonColor.g,
                    SceneRenderer::kHorizonColor.b);
        glUniform3f(gl.uSkyZenith, SceneRenderer::kZenithColor.r, SceneRenderer::kZenithColor.g,
                    SceneRenderer::kZenithColor.b);
        const auto corners = skyAboveHorizon(f, r, u);
        if (corners.size() >= 3) {
            glBindVertexArray(gl.skyVao);
            glBindBuffer(GL_ARRAY_BUFFER, gl.skyVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(corners[0])), corners.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
        }
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glUseProgram(gl.program);
    }
    // Shadows over the ground, under everything see-through; they never hide what stands behind them.
    if (!gl.shadows.empty()) {
        glUseProgram(gl.shadowProgram);
        glUniformMatrix4fv(gl.uShadowViewProjection, 1, GL_FALSE, viewProjection.m.data());
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        const Gl::Mesh& plane = gl.meshes[static_cast<std::size_t>(MeshKind::Plane)];
        glBindVertexArray(plane.vao);
        for (const auto& shadow : gl.shadows) {
            glUniformMatrix4fv(gl.uShadowModel, 1, GL_FALSE, shadow.model.m.data());
            glUniform1f(gl.uShadowDarkness, shadow.darkness);
            glDrawElements(GL_TRIANGLES, plane.count, GL_UNSIGNED_INT, nullptr);
        }
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUseProgram(gl.program);
    }
    if (!gl.textRuns.empty()) {
        glUseProgram(gl.textProgram);
        glUniformMatrix4fv(gl.uTextViewProjection, 1, GL_FALSE, viewProjection.m.data());
        glUniform3f(gl.uTextEye, eye.x, eye.y, eye.z);
        glUniform3f(gl.uTextFogColor, SceneRenderer::kHorizonColor.r, SceneRenderer::kHorizonColor.g,
                    SceneRenderer::kHorizonColor.b);
        glUniform2f(gl.uTextFog, kFogStart, std::min(kFogEnd, farClip));
        glUniform1i(gl.uTextAtlas, 0);
        glActiveTexture(GL_TEXTURE0);
        const auto atlas = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(font->ContainerAtlas->TexID));
        glBindTexture(GL_TEXTURE_2D, atlas);
        if (gl.mipmappedAtlas != atlas) {
            glGenerateMipmap(GL_TEXTURE_2D);
            gl.mipmappedAtlas = atlas;
        }
        glBindSampler(0, gl.textSampler);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glBindVertexArray(gl.textVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.textVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.textVertices.size() * sizeof(float)),
                     gl.textVertices.data(), GL_STREAM_DRAW);
        for (const auto& run : gl.textRuns) {
            glUniform4f(gl.uTextColor, run.color.r, run.color.g, run.color.b, run.color.a);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
        }
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glUseProgram(gl.program);
    }
    // See-through things last, farthest first, without hiding each other.
    if (!gl.transparent.empty()) {
        for (DrawItem& item : gl.transparent) {
            item.depth = -view.transformPoint({item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)}).z;
        }
        std::stable_sort(gl.transparent.begin(), gl.transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : gl.transparent) {
            gl.render(item);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    lastDrawCalls_ = opaqueCalls + static_cast<int>(gl.transparent.size() + gl.shadows.size() + gl.textRuns.size()) + 1;
}

} // namespace errands
