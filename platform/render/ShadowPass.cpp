/*
 * Draws soft dark discs in two steps: collect() turns the live ShadowDisc components into model
 * matrices and darknesses, then draw() blends them over the picture as scaled copies of the plane
 * mesh. collect() replaces the previous list, so it has to run before draw() and count() in each
 * frame.
 */
#include "platform/render/ShadowPass.h"

#include "platform/core/Engine.h"
#include "platform/graphics/Renderers.h"
#include "platform/render/FrameView.h"

#include <algorithm>

namespace errands {

namespace {

// The plane mesh, dark at its centre and fading out to its rim.
const char* kVertexShader = ERRANDS_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz * 2.0;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Full darkness out to 0.35 of the radius; the plane's corners lie beyond 1 and are dropped.
const char* kFragmentShader = ERRANDS_GLSL_VERSION R"(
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

} // namespace

ShadowPass::ShadowPass(const ShapeMeshes& meshes) : meshes_(meshes), program_(kVertexShader, kFragmentShader) {
    viewProjection_ = program_.uniform("uViewProjection");
    model_ = program_.uniform("uModel");
    darkness_ = program_.uniform("uDarkness");
}

void ShadowPass::collect(Engine& engine) {
    shadows_.clear();
    for (const ShadowDisc* d : engine.findComponents<ShadowDisc>()) {
        if (!d->isActiveAndEnabled()) {
            continue;
        }
        const SceneObject& o = d->object();
        Vec3 f = o.forward();
        f.y = 0;
        // An object facing straight up or down has no heading left once flattened, and a zero
        // vector cannot be normalised.
        const Quat heading = f.length() > 1e-4f ? Quat::lookRotation(f.normalized()) : Quat::identity();
        const float r = std::max(d->radius, 0.0f);
        // The plane is 1 x 1, so the scale is the full size: radius 0.4 with no length gives a 0.8
        // x 0.8 disc.
        const float l = d->length > 0 ? d->length : 2 * r;
        // Lifted by 0.03 so that it does not flicker against ground at the same height.
        const Vec3 at = o.position() + Vec3{0, 0.03f - d->drop, 0};
        shadows_.push_back({trs(at, heading, {2 * r, 1, l}), std::clamp(d->darkness, 0.0f, 1.0f)});
    }
}

void ShadowPass::draw(const FrameView& view) {
    if (shadows_.empty()) {
        return;
    }
    program_.use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, view.viewProjection.m.data());
    glEnable(GL_BLEND);
    // Black blended by alpha darkens the colour; GL_ZERO, GL_ONE leaves the target's own alpha as
    // it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const ShapeMesh& plane = meshes_[MeshKind::Plane];
    glBindVertexArray(plane.vao);
    for (const auto& shadow : shadows_) {
        glUniformMatrix4fv(model_, 1, GL_FALSE, shadow.model.m.data());
        glUniform1f(darkness_, shadow.darkness);
        glDrawElements(GL_TRIANGLES, plane.count, GL_UNSIGNED_INT, nullptr);
    }
    // The next passes count on culling and depth writes being on.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace errands
