#pragma once

#include "platform/render/Mat4.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShapeMeshes.h"

#include <cstddef>
#include <vector>

namespace errands {

class Engine;
struct FrameView;

// Blob shadows: every live ShadowDisc as a soft dark disc lying flat under its object, turned with its heading only,
// drawn over the ground and under everything see-through; they never hide what stands behind them.
class ShadowPass {
public:
    explicit ShadowPass(const ShapeMeshes& meshes);

    void collect(Engine& engine);
    void draw(const FrameView& view);
    // The discs collected, one draw call each.
    std::size_t count() const { return shadows_.size(); }

private:
    struct Shadow {
        Mat4 model;
        float darkness;
    };

    const ShapeMeshes& meshes_;
    ShaderProgram program_;
    GLint viewProjection_ = -1, model_ = -1, darkness_ = -1;
    std::vector<Shadow> shadows_;
};

} // namespace errands
