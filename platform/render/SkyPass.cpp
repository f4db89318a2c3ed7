#include "platform/render/SkyPass.h"

#include "platform/render/FrameView.h"
#include "platform/render/SceneRenderer.h"

#include <array>
#include <cstddef>
#include <vector>

namespace errands {

namespace {

// One triangle over the screen, cut at the horizon's line. Thin triangles across the screen would cost llvmpipe a
// pass over every 4x4 block each of them touches; this fills whole tiles. The ray is linear across the screen, so
// it is interpolated exactly, and the colour worked out per pixel.
const char* kVertexShader = ERRANDS_GLSL_VERSION R"(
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

const char* kFragmentShader = ERRANDS_GLSL_VERSION R"(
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

} // namespace

SkyPass::SkyPass() : program_(kVertexShader, kFragmentShader) {
    forward_ = program_.uniform("uForward");
    right_ = program_.uniform("uRight");
    up_ = program_.uniform("uUp");
    horizon_ = program_.uniform("uHorizon");
    zenith_ = program_.uniform("uZenith");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

SkyPass::~SkyPass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void SkyPass::draw(const FrameView& view) {
    const float tanY = view.tanHalfFov();
    const Vec3 f = view.look * Vec3::forward();
    const Vec3 r = view.look * Vec3::right() * (tanY * view.aspect);
    const Vec3 u = view.look * Vec3::up() * tanY;
    const Color& horizon = SceneRenderer::kHorizonColor;
    const Color& zenith = SceneRenderer::kZenithColor;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    program_.use();
    glUniform3f(forward_, f.x, f.y, f.z);
    glUniform3f(right_, r.x, r.y, r.z);
    glUniform3f(up_, u.x, u.y, u.z);
    glUniform3f(horizon_, horizon.r, horizon.g, horizon.b);
    glUniform3f(zenith_, zenith.r, zenith.g, zenith.b);
    const auto corners = skyAboveHorizon(f, r, u);
    if (corners.size() >= 3) {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(corners[0])), corners.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
    }
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

} // namespace errands
