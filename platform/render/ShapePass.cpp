/*
 * Draws shapes one call at a time with a single lit and hazed program. setFrame() must come first
 * in a frame: it loads the view and light that both drawOpaque() and drawTransparent() use, and
 * these uniforms stay with the program while others are in use. Both lists go through draw(),
 * which sets the item's own uniforms and winding and expects the program to be in use.
 */
#include "platform/render/ShapePass.h"

#include "platform/render/FrameView.h"

#include <algorithm>
#include <string>

namespace errands {

namespace {

std::string vertexShader() {
    // Light is worked out per vertex and interpolated; light() and uEye have to come from the text
    // of lightGlsl().
    return Lighting::lightGlsl() + R"(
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
}

std::string fragmentShader() {
    return Lighting::hazeGlsl() + R"(
in vec4 vColor;
in vec3 vFromEye;
uniform float uLit;
out vec4 fragColor;
void main() {
    fragColor = vec4(haze(vFromEye, vColor.rgb, 0.85 * uLit), vColor.a);
}
)";
}

} // namespace

ShapePass::ShapePass(const ShapeMeshes& meshes)
    : meshes_(meshes), program_(vertexShader().c_str(), fragmentShader().c_str()), light_(Lighting::locate(program_)) {
    viewProjection_ = program_.uniform("uViewProjection");
    model_ = program_.uniform("uModel");
    normal_ = program_.uniform("uNormal");
    color_ = program_.uniform("uColor");
    lit_ = program_.uniform("uLit");
}

void ShapePass::setFrame(const FrameView& view) {
    program_.use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, view.viewProjection.m.data());
    Lighting::set(light_, view);
}

void ShapePass::draw(const DrawItem& item, FrontFace& front) const {
    front.follow(item.mirrored);
    glUniformMatrix4fv(model_, 1, GL_FALSE, item.model.m.data());
    glUniformMatrix3fv(normal_, 1, GL_FALSE, item.normal.data());
    glUniform4f(color_, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1f(lit_, item.lit ? 1.0f : 0.0f);
    const ShapeMesh& mesh = meshes_[item.mesh];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
}

void ShapePass::drawOpaque(const std::vector<DrawItem>& items, FrontFace& front) {
    program_.use();
    for (const DrawItem& item : items) {
        draw(item, front);
    }
}

void ShapePass::drawTransparent(std::vector<DrawItem>& items, const FrameView& view, FrontFace& front) {
    if (items.empty()) {
        return;
    }
    for (DrawItem& item : items) {
        // The view looks down -z, so negating gives the distance ahead: a view z of -8 becomes 8
        // and is drawn before 3.
        item.depth = -view.view.transformPoint(item.model.translation()).z;
    }
    // Stable, so items at equal depth keep the order of the list.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    program_.use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid things in front hide these shapes.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : items) {
        draw(item, front);
    }
    // glClear obeys this mask, and SceneRenderer::draw() clears the depth before it sets the mask
    // itself.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace errands
