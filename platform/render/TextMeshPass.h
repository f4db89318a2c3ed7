#pragma once

#include "platform/core/Math.h"
#include "platform/render/Lighting.h"
#include "platform/render/ShaderProgram.h"

#include <cstddef>
#include <vector>

struct ImFont;

namespace errands {

class Engine;
class TextMesh;
struct FrameView;

// Words in the world (every live TextMesh: shop signs, labels), laid out from the font the HUD draws with (there is
// none before a window's HUD exists) and drawn from its atlas, blended by coverage and hazed like the rest.
class TextMeshPass {
public:
    TextMeshPass();
    ~TextMeshPass();
    TextMeshPass(const TextMeshPass&) = delete;
    TextMeshPass& operator=(const TextMeshPass&) = delete;

    // The atlas's glyphs stand this many texels apart, so its mipmaps down to kMaxLod keep each letter to itself;
    // text drawn smaller than that level fades out.
    static constexpr int kGlyphPadding = 8;
    static constexpr float kMaxLod = 3;

    void collect(Engine& engine);
    void draw(const FrameView& view);
    // The texts collected, one draw call each.
    std::size_t count() const { return runs_.size(); }

private:
    struct Run {
        GLint first;
        GLsizei count;
        Color color;
    };

    void layOut(const TextMesh& text, const ImFont& font);
    void bindAtlas();

    ShaderProgram program_;
    Lighting::Uniforms light_;
    GLint viewProjection_ = -1, atlas_ = -1, color_ = -1, maxLod_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    // The HUD's atlas is sampled without mipmaps by the HUD; the signs read it through a sampler of their own,
    // with mipmaps made once per atlas texture.
    GLuint sampler_ = 0;
    GLuint mipmappedAtlas_ = 0;
    GLuint atlasTexture_ = 0;     // of the font the runs were laid out from
    std::vector<float> vertices_; // position, uv: six vertices a letter
    std::vector<Run> runs_;
};

} // namespace errands
