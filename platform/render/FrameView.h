#pragma once

#include "platform/core/Math.h"
#include "platform/render/Mat4.h"

namespace errands {

class Engine;

// Where one frame is seen from: Camera::main's eye, look and lens, or a fixed look at the origin when the scene has
// no live camera; with the matrices every pass draws through.
struct FrameView {
    Vec3 eye{0, 8, -14};
    Quat look = Quat::lookRotation(Vec3{0, 0, 0} - eye);
    float fov = 60; // vertical, in degrees
    float nearClip = 0.1f;
    float farClip = 1000;
    float aspect = 1;
    Mat4 view;
    Mat4 viewProjection;
    // How many pixels one metre spans at one metre from the eye.
    float pixelsAtOne = 1;

    // The view of a viewport of `width` x `height` pixels (both above 0).
    static FrameView of(Engine& engine, int width, int height);
    // Half the view's height at unit distance.
    float tanHalfFov() const;
};

} // namespace errands
