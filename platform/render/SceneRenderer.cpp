/*
 * Turns the live components of an Engine into one drawn frame. Helper functions translate mesh
 * renderers, figures, sprites and particle effects into items of one DrawList, while words,
 * shadows and models are gathered by their own passes. SceneRenderer::draw() clears, gathers,
 * culls the list and then runs the passes from solid to see-through, since blending needs the
 * colours behind it already in place. The passes share the built-in meshes, the GL state and one
 * FrontFace, so their order and the state each leaves behind matter to the next.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/Engine.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Renderers.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameView.h"
#include "platform/render/ModelPass.h"
#include "platform/render/OpaqueBatches.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/ShapeMeshes.h"
#include "platform/render/ShapePass.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TextMeshPass.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace errands {

namespace {

Color tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void addMeshes(Engine& engine, DrawList& list) {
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
            list.add(MeshKind::Box, p, q, s, c);
            break;
        case MeshShape::Sphere:
            list.add(MeshKind::Sphere, p, q, s, c);
            break;
        case MeshShape::Cylinder:
            list.add(MeshKind::Cylinder, p, q, s, c);
            break;
        // MeshKind has no capsule, so this shape goes through addCapsule() instead of add().
        case MeshShape::Capsule:
            list.addCapsule(p, q, s, c);
            break;
        case MeshShape::Plane:
            list.add(MeshKind::Plane, p, q, s, c);
            break;
        }
    }
}

// A character model stands on its origin: body, head, and a nose so its facing reads at a glance. Over a jointed
// figure the figure's own parts are drawn instead.
void addFigures(Engine& engine, DrawList& list) {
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
        // With s.y = 1 the body is centred at 0.68 and 1.36 tall, so it spans 0 to 1.36 and stands
        // on the origin; the head, 0.36 tall around 1.52, starts at 1.34 and overlaps it slightly.
        // Offsets are scaled before q turns them, which keeps the parts together at any rotation.
        list.addCapsule(p + q * Vec3{0, 0.68f * s.y, 0}, q, {0.5f * s.x, 1.36f * s.y, 0.38f * s.z}, body);
        list.add(MeshKind::Sphere, p + q * Vec3{0, 1.52f * s.y, 0}, q, Vec3{0.34f * s.x, 0.36f * s.y, 0.34f * s.z},
                 skin);
        // The head reaches 0.17 forward and the nose spans 0.14 to 0.22 (times s.z), so 0.05 of it
        // sticks out.
        list.add(MeshKind::Box, p + q * Vec3{0, 1.52f * s.y, 0.18f * s.z}, q, {0.06f * s.x, 0.06f * s.y, 0.08f * s.z},
                 skin);
    }
}

// Billboards facing the camera, unlit.
void addSprites(Engine& engine, const Quat& look, DrawList& list) {
    for (const SpriteRenderer* r : engine.findComponents<SpriteRenderer>()) {
        if (!r->isActiveAndEnabled()) {
            continue;
        }
        const Vec3 s = r->object().lossyScale();
        list.add(MeshKind::Quad, r->object().position(), look, {s.x, s.y, 1},
                 tint(SceneRenderer::spriteColor(r->sprite), r->color), false);
    }
}

// Eight specks rising around each playing effect, fading as they go.
void addParticles(Engine& engine, DrawList& list) {
    constexpr float kPi = std::numbers::pi_v<float>;
    for (const ParticleEffect* e : engine.findComponents<ParticleEffect>()) {
        if (!e->isActiveAndEnabled() || !e->isPlaying() || !e->emissionEnabled()) {
            continue;
        }
        const Vec3 p = e->object().position();
        const Vec3 s = e->object().lossyScale();
        const float t = e->playbackTime();
        for (int i = 0; i < 8; ++i) {
            // A speck takes 1 / 0.8 = 1.25 units of playback time to rise, and the eight are
            // spread evenly over that cycle. At t = 1, speck 2 has phase fmod(1.05, 1) = 0.05, so
            // it is near the bottom, 0.06 * s.y up.
            const float phase = std::fmod(t * 0.8f + static_cast<float>(i) / 8.0f, 1.0f);
            const float angle = static_cast<float>(i) * kPi / 4 + t * 1.5f;
            const Vec3 at = p + Vec3{std::cos(angle) * 0.4f * s.x, phase * 1.2f * s.y, std::sin(angle) * 0.4f * s.z};
            Color c = e->color;
            // Alpha falls to zero as phase nears 1, which hides the jump back to the bottom.
            c.a *= 0.9f * (1 - phase);
            list.add(MeshKind::Sphere, at, Quat::identity(), s * 0.14f, c, false);
        }
    }
}

} // namespace

// Every pass of a frame, over the meshes they share.
struct SceneRenderer::Passes {
    // Declared first because later members keep a reference to it: members are built in this order
    // and destroyed in reverse, so the meshes outlive their users.
    ShapeMeshes meshes;
    ShapePass shapes{meshes};
    OpaqueBatches batches{meshes};
    SkyPass sky;
    ShadowPass shadows{meshes};
    TextMeshPass texts;
    ModelPass models;
    DrawList list;
    FrontFace front;
};

SceneRenderer::SceneRenderer() : passes_(std::make_unique<Passes>()) {}

// Defaulted here, where Passes is a complete type, as unique_ptr needs to delete it.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::setModelStandIns(bool on) {
    passes_->models.setStandIns(on);
}

std::size_t SceneRenderer::lastModelTriangles() const {
    return passes_->models.triangles();
}

const std::map<std::string, std::size_t>& SceneRenderer::lastModelTrianglesByFile() const {
    return passes_->models.trianglesByModel();
}

Color SceneRenderer::spriteColor(std::string_view sprite) {
    if (sprite.empty()) {
        return {};
    }
    // FNV-1a hash of the name, so a name gets the same colour in every run. The cast to unsigned
    // char keeps bytes above 127 from being sign-extended where char is signed.
    std::uint32_t h = 2166136261u;
    for (const char c : sprite) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // Maps the low byte to 0.55 to 1, so a channel is never dark: 0 gives 0.55 and 255 gives 1.
    auto channel = [](std::uint32_t v) { return 0.55f + 0.45f * static_cast<float>(v & 0xff) / 255.0f; };
    return {channel(h), channel(h >> 8), channel(h >> 16), 1};
}

void SceneRenderer::draw(Engine& engine, int width, int height) {
    Passes& p = *passes_;
    p.list.clear();
    lastDrawCalls_ = 0;

    glViewport(0, 0, width, height);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (width <= 0 || height <= 0) {
        return;
    }
    const FrameView view = FrameView::of(engine, width, height);
    addMeshes(engine, p.list);
    addFigures(engine, p.list);
    addSprites(engine, view.look, p.list);
    addParticles(engine, p.list);
    p.texts.collect(engine);
    p.shadows.collect(engine);
    p.models.collect(engine, view);
    p.list.cull(view);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Back faces are never seen through closed shapes; planes and sprites are one-sided, as in the editor.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The previous frame ended with counter-clockwise fronts, so GL and the remembered winding are
    // brought together again before a pass calls follow().
    p.front.reset();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Needed with instancing on too: drawTransparent() sets no view or light of its own and relies
    // on these uniforms.
    p.shapes.setFrame(view);
    int opaqueCalls = static_cast<int>(p.list.opaque.size());
    if (instancing_) {
        opaqueCalls = p.batches.draw(p.list.opaque, view, p.front);
    } else {
        p.shapes.drawOpaque(p.list.opaque, p.front);
    }
    p.models.drawOpaque(view, p.front);
    // Drawn at the far depth, so the depth test skips the pixels that solid things already cover.
    p.sky.draw(view);
    p.shadows.draw(view);
    p.texts.draw(view);
    p.shapes.drawTransparent(p.list.transparent, view, p.front);
    p.models.drawTransparent(view, p.front);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    // The sky is one call, drawn or not.
    lastDrawCalls_ = opaqueCalls + static_cast<int>(p.list.transparent.size() + p.shadows.count() + p.texts.count()) +
                     1 + p.models.calls();
}

} // namespace errands
