/*
 * Builds a frame's view and projection from the main camera, or from the struct's own defaults
 * when there is none.
 */
#include "platform/render/FrameView.h"

#include "platform/core/Engine.h"
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace errands {

FrameView FrameView::of(Engine& engine, int width, int height) {
    FrameView v;
    if (const Camera* camera = Camera::main(engine)) {
        v.eye = camera->object().position();
        v.look = camera->object().rotation();
        // A camera set up wrong in a scene still gives a picture.
        v.fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        v.nearClip = std::max(camera->nearClip, 0.001f);
        // Keeps the depth range from being empty: near 0.5 with far 0.2 gives far 1.
        v.farClip = std::max(camera->farClip, v.nearClip * 2);
    }
    v.aspect = static_cast<float>(width) / static_cast<float>(height);
    v.view = viewMatrix(v.eye, v.look);
    v.viewProjection = perspective(v.fov, v.aspect, v.nearClip, v.farClip) * v.view;
    // Pixels per world unit at distance 1: height 1080 and 90 degrees give 540.
    v.pixelsAtOne = static_cast<float>(height) / (2 * v.tanHalfFov());
    return v;
}

float FrameView::tanHalfFov() const {
    // Dividing by 360 both halves the angle and converts degrees to radians.
    return std::tan(fov * std::numbers::pi_v<float> / 360.0f);
}

} // namespace errands
