/*
 * Turns the live TextMesh components into letter quads in world space and blends them over the
 * scene. collect() rebuilds the vertex list on the CPU, with layOut() placing each text and adding
 * a run for it; draw() uploads the list and issues one draw call per run. draw() shows whatever
 * the last collect() left, so a text that moves or changes needs a new collect() first. The atlas
 * texture collect() notes is the one bindAtlas() mipmaps and binds.
 */
#include "platform/render/TextMeshPass.h"

#include "platform/core/Engine.h"
#include "platform/graphics/Renderers.h"
#include "platform/render/FrameView.h"

#include <imgui.h>

#include <cfloat>
#include <cstdint>

namespace errands {

namespace {

// Letters from the game's font atlas (the HUD's), as much as the glyph covers the pixel.
const char* kVertexShader = ERRANDS_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Coverage times 1.4 is full from about 0.71 up. With uMaxLod at 3 the fade runs from level 2.5 to
// 3.5: a letter that steps 8 atlas texels a pixel is at log2(8) = 3 and keeps half its coverage.
// The 1e-4 keeps log2 away from zero.
const char* kFragmentShader = ERRANDS_GLSL_VERSION R"(
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uMaxLod;
out vec4 fragColor;
void main() {
    // Blended by coverage, from the atlas's mipmaps: a sign across the street is a few pixels a letter, where a
    // cut at half coverage would leave only scattered dots of each stroke.
    float cover = min(texture(uAtlas, vUv).a * 1.4, 1.0);
    // Past the deepest mipmap whose glyphs stand apart a letter is a pixel or two: it fades out into the board
    // rather than sparkle.
    vec2 texels = vUv * vec2(textureSize(uAtlas, 0));
    float lod = log2(max(max(length(dFdx(texels)), length(dFdy(texels))), 1e-4));
    cover *= 1.0 - smoothstep(uMaxLod - 0.5, uMaxLod + 0.5, lod);
    if (cover < 0.02) {
        discard;
    }
    float haze = 0.85 * smoothstep(uFog.x, uFog.y, distance(vWorld, uEye));
    fragColor = vec4(mix(uColor.rgb, uFogColor, haze), uColor.a * cover);
}
)";

} // namespace

TextMeshPass::TextMeshPass() : program_(kVertexShader, kFragmentShader), light_(Lighting::locate(program_)) {
    viewProjection_ = program_.uniform("uViewProjection");
    atlas_ = program_.uniform("uAtlas");
    color_ = program_.uniform("uColor");
    maxLod_ = program_.uniform("uMaxLod");
    // A sampler object overrides the filters of the texture bound to the same unit, so the atlas's
    // own settings stay as the HUD needs them.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameterf(sampler_, GL_TEXTURE_MAX_LOD, kMaxLod);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Bound before the attribute pointers are set, since each of them records the buffer bound at
    // that moment. A vertex is five floats, 20 bytes, with the uv 12 bytes in.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

// The OpenGL context must still be current here.
TextMeshPass::~TextMeshPass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteSamplers(1, &sampler_);
}

void TextMeshPass::collect(Engine& engine) {
    // Emptied before the font is looked for: without one, count() is 0 and draw() returns at once.
    // The FontSize test also keeps layOut() from dividing by zero.
    vertices_.clear();
    runs_.clear();
    const ImFont* font = ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
    if (!font || !font->ContainerAtlas || font->FontSize <= 0) {
        return;
    }
    atlasTexture_ = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(font->ContainerAtlas->TexID));
    for (const TextMesh* t : engine.findComponents<TextMesh>()) {
        if (t->isActiveAndEnabled() && !t->text.empty()) {
            layOut(*t, *font);
        }
    }
}

// Six vertices a visible letter, centred on the object and read from in front: the reader's right is the object's
// left.
void TextMeshPass::layOut(const TextMesh& t, const ImFont& font) {
    const SceneObject& o = t.object();
    // World units per font pixel: a size of 0.48 with a 48 pixel font gives 0.01.
    const float scale = t.size / font.FontSize;
    const float width = font.CalcTextSizeA(font.FontSize, FLT_MAX, 0, t.text.c_str()).x * scale;
    const Quat q = o.rotation();
    const Vec3 across = q * Vec3{-1, 0, 0};
    const Vec3 down = q * Vec3{0, -1, 0};
    // The text's top left corner as its reader sees it, half the width and half a line from the
    // object's position. The 0.01 towards the reader keeps the letters out of the plane through
    // that position, where a board's face would contest their depth.
    const Vec3 origin = o.position() - across * (width / 2) - down * (t.size / 2) + q * Vec3{0, 0, 0.01f};
    const auto first = static_cast<GLint>(vertices_.size() / 5);
    float x = 0;
    for (const char* c = t.text.c_str(); *c; ++c) {
        const ImFontGlyph* g = font.FindGlyph(static_cast<ImWchar>(static_cast<unsigned char>(*c)));
        if (!g) {
            continue;
        }
        auto corner = [&](float gx, float gy, float u, float v) {
            const Vec3 p = origin + across * ((x + gx) * scale) + down * (gy * scale);
            vertices_.insert(vertices_.end(), {p.x, p.y, p.z, u, v});
        };
        // Two triangles a glyph. A space adds none, yet its advance below still moves the next
        // letter on.
        if (g->Visible) {
            corner(g->X0, g->Y0, g->U0, g->V0);
            corner(g->X1, g->Y0, g->U1, g->V0);
            corner(g->X1, g->Y1, g->U1, g->V1);
            corner(g->X0, g->Y0, g->U0, g->V0);
            corner(g->X1, g->Y1, g->U1, g->V1);
            corner(g->X0, g->Y1, g->U0, g->V1);
        }
        x += g->AdvanceX;
    }
    const auto count = static_cast<GLsizei>(vertices_.size() / 5) - first;
    // A text of spaces alone gets no run, and so no empty draw call.
    if (count > 0) {
        runs_.push_back({first, count, t.color});
    }
}

void TextMeshPass::bindAtlas() {
    glUniform1i(atlas_, 0);
    glUniform1f(maxLod_, kMaxLod);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // glGenerateMipmap works on the bound texture, so this follows the bind. It runs again only
    // when the atlas texture's name changes.
    if (mipmappedAtlas_ != atlasTexture_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        mipmappedAtlas_ = atlasTexture_;
    }
    glBindSampler(0, sampler_);
}

void TextMeshPass::draw(const FrameView& view) {
    if (runs_.empty()) {
        return;
    }
    program_.use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, view.viewProjection.m.data());
    Lighting::set(light_, view);
    bindAtlas();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The alpha factors 0 and 1 leave the framebuffer's alpha as it was; only colour is blended.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // The quads are mostly transparent, so they write no depth: otherwise the see-through part of
    // one could hide what is drawn behind it later.
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    for (const auto& run : runs_) {
        glUniform4f(color_, run.color.r, run.color.g, run.color.b, run.color.a);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    // A sampler left on unit 0 would go on overriding the filters of whatever texture is bound
    // there next.
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

} // namespace errands
