#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Lighting.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShapeMeshes.h"

#include <vector>

namespace errands {

struct FrameView;

// Shapes one draw call each, under the light and haze of Lighting: the see-through ones (farthest first, blended,
// without hiding each other), and the opaque ones when instancing is off (to compare).
class ShapePass {
public:
    explicit ShapePass(const ShapeMeshes& meshes);

    // Sets the frame's view, light and haze; leaves the program in use.
    void setFrame(const FrameView& view);
    // Into the depth buffer, in their order.
    void drawOpaque(const std::vector<DrawItem>& items, FrontFace& front);
    // Sorts them farthest first and blends them over what is drawn.
    void drawTransparent(std::vector<DrawItem>& items, const FrameView& view, FrontFace& front);

private:
    void draw(const DrawItem& item, FrontFace& front) const;

    const ShapeMeshes& meshes_;
    ShaderProgram program_;
    Lighting::Uniforms light_;
    GLint viewProjection_ = -1, model_ = -1, normal_ = -1, color_ = -1, lit_ = -1;
};

} // namespace errands
