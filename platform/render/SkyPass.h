#pragma once

#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"

namespace errands {

struct FrameView;

// The sky behind everything: from the haze at the horizon (SceneRenderer::kHorizonColor) up to a deeper blue
// (kZenithColor), by the height of each pixel's view ray. Below the horizon it is the haze's colour, which the view
// is cleared to, so it is drawn only above the horizon, at the far plane after the opaque shapes: only the pixels
// nothing covers are shaded for it.
class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    void draw(const FrameView& view);

private:
    ShaderProgram program_;
    GLint forward_ = -1, right_ = -1, up_ = -1, horizon_ = -1, zenith_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
};

} // namespace errands
