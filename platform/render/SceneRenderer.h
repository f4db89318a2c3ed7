#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace errands {

class Engine;

// Draws the 3D world with OpenGL 3.3: every live MeshRenderer as its shape filling the unit box scaled by its
// object's scale (a 1 x 1 x 1 box, a sphere of diameter 1, a cylinder and a capsule 1 across and 1 tall, a 1 x 1
// plane facing up), in its colour under one sun; skinned meshes as simple figures standing on their origin;
// sprites as billboards and playing particle effects as a few moving specks; glTF models' nodes (ModelPass). The view
// is Camera::main's, or a fixed look at the origin when the scene has no live camera.
//
// Each concern is a pass of its own (see the README): the sky and haze, the opaque shapes in instanced batches, the
// see-through shapes, the blob shadows and the words in the world, over the built-in meshes. Needs a current
// OpenGL 3.3 context for its whole life (the Window owns it).
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the viewport (pixels) and draws the engine's world into it.
    void draw(Engine& engine, int width, int height);

    // Draw calls of the last draw() (the frame-time display shows it).
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Opaque shapes of one kind go in one instanced call; off, each shape is a call of its own (to compare).
    void setInstancing(bool on) { instancing_ = on; }
    // Models' small far nodes drawn by their coarser stand-ins (on, the default), or all at full detail (to compare).
    void setModelStandIns(bool on);
    // Model triangles sent by the last draw(), and by model file ("furniture/Stove.glb").
    std::size_t lastModelTriangles() const;
    const std::map<std::string, std::size_t>& lastModelTrianglesByFile() const;

    // The sky runs from the horizon's haze up to the zenith. The view is cleared to the haze, the sky's colour
    // below the horizon, so only the sky above the horizon is drawn.
    static constexpr Color kHorizonColor{0.72f, 0.82f, 0.9f, 1};
    static constexpr Color kClearColor = kHorizonColor;
    static constexpr Color kZenithColor{0.24f, 0.45f, 0.72f, 1};
    // A sprite's own colour, tinted by the renderer's or the image's colour: each name gets a steady pastel so
    // different pictures tell apart before real artwork exists. An empty name is plain white.
    static Color spriteColor(std::string_view sprite);

private:
    struct Passes;
    std::unique_ptr<Passes> passes_;
    int lastDrawCalls_ = 0;
    bool instancing_ = true;
};

} // namespace errands
