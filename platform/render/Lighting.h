#pragma once

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

#include <string>

namespace errands {

class ShaderProgram;
struct FrameView;

// The one sun, the sky's light and the haze that every lit thing of the world gets: GLSL for the programs that
// draw it (the shapes, one at a time and instanced, and the signs) and the uniforms that feed that GLSL.
class Lighting {
public:
    // Beyond the haze's start distances fade into the horizon's colour.
    static constexpr float kFogStart = 45;
    static constexpr float kFogEnd = 280;

    // Towards the sun, unit length.
    static Vec3 toSun();
    // Where the haze is thickest in this view (never beyond the far plane).
    static float fogEnd(const FrameView& view);

    // The version line and `vec3 light(vec3 normal, vec3 color, float lit)`, worked out at the vertices: the shapes
    // are smooth enough that it shows no difference, and llvmpipe's time goes into the pixels. `lit` 0 keeps the
    // colour as it is (markers, sprites).
    static const std::string& lightGlsl();
    // The version line and `vec3 haze(vec3 fromEye, vec3 color, float amount)`, per pixel: the ground is one huge
    // box, whose corners are far from what the camera looks at.
    static const std::string& hazeGlsl();

    // The light's and the haze's uniforms in one program (-1 for those it does not use).
    struct Uniforms {
        GLint toSun = -1, eye = -1, fogColor = -1, fog = -1;
    };
    static Uniforms locate(const ShaderProgram& program);
    // Sets them for this frame in the program in use.
    static void set(const Uniforms& uniforms, const FrameView& view);
};

} // namespace errands
