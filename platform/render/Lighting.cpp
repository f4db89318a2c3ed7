/*
 * Supplies the GLSL for sunlight and haze and fills its uniforms, so that programs built from
 * these pieces shade alike. A program puts the text at the head of its shader, finds the uniforms
 * once with locate(), and has set() fill them while it is in use.
 */
#include "platform/render/Lighting.h"

#include "platform/render/FrameView.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShaderProgram.h"

#include <algorithm>

namespace errands {

Vec3 Lighting::toSun() {
    return Vec3{0.35f, 0.85f, -0.4f}.normalized();
}

// With a far plane at 100 the haze is thickest at 100 instead of 280, so things are fully hazed by
// the distance at which they are cut off.
float Lighting::fogEnd(const FrameView& view) {
    return std::min(kFogEnd, view.farClip);
}

const std::string& Lighting::lightGlsl() {
    // At lit 1 a face turned straight down still keeps 0.28 of its colour.
    static const std::string glsl = std::string(ERRANDS_GLSL_VERSION) + R"(
uniform vec3 uToSun;
uniform vec3 uEye;
vec3 light(vec3 normal, vec3 color, float lit) {
    vec3 n = normalize(normal);
    float sun = max(dot(n, uToSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    return color * mix(1.0, 0.28 + 0.1 * sky + 0.65 * sun, lit);
}
)";
    return glsl;
}

const std::string& Lighting::hazeGlsl() {
    static const std::string glsl = std::string(ERRANDS_GLSL_VERSION) + R"(
uniform vec3 uFogColor;
uniform vec2 uFog; // where the haze starts and where it is thickest, in metres from the eye
vec3 haze(vec3 fromEye, vec3 color, float amount) {
    return mix(color, uFogColor, amount * smoothstep(uFog.x, uFog.y, length(fromEye)));
}
)";
    return glsl;
}

Lighting::Uniforms Lighting::locate(const ShaderProgram& program) {
    return {program.uniform("uToSun"), program.uniform("uEye"), program.uniform("uFogColor"), program.uniform("uFog")};
}

// OpenGL ignores a uniform location of -1, so a program that uses only part of the GLSL can be
// passed too.
void Lighting::set(const Uniforms& uniforms, const FrameView& view) {
    const Vec3 sun = toSun();
    const Color& fog = SceneRenderer::kHorizonColor;
    glUniform3f(uniforms.toSun, sun.x, sun.y, sun.z);
    glUniform3f(uniforms.eye, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(uniforms.fogColor, fog.r, fog.g, fog.b);
    glUniform2f(uniforms.fog, kFogStart, fogEnd(view));
}

} // namespace errands
