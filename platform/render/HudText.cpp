/*
 * Fits text into HUD boxes by measuring it with ImGui's current font, shrinking it in steps of 8
 * percent and drawing it centred into the given draw list. Single labels go through centred(),
 * which fits the width first and then the height. Longer messages go through block(), which wraps
 * at the full width in the size fittedSize() finds. Nothing is kept between calls, so each call
 * measures again.
 */
#include "platform/render/HudText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace errands {

namespace {

void draw(ImDrawList* list, ImFont* font, float size, ImVec2 at, ImU32 color, const std::string& text, float wrap,
          bool shadow) {
    if (shadow) {
        // The offset grows with the text, 2 pixels at size 44 and at least 1. The shadow has half
        // the text's alpha, so text that fades takes its shadow with it.
        const float d = std::max(1.0f, size / 22);
        list->AddText(font, size, ImVec2(at.x + d, at.y + d), IM_COL32(0, 0, 0, (color >> IM_COL32_A_SHIFT) / 2),
                      text.c_str(), nullptr, wrap);
    }
    list->AddText(font, size, at, color, text.c_str(), nullptr, wrap);
}

} // namespace

void HudText::centred(ImDrawList* list, const std::string& text, float x, float y, float w, float h, float share,
                      ImU32 color, bool shadow, const std::string& sizedFor, float wrapBelow) {
    if (text.empty() || w <= 1 || h <= 1) {
        return;
    }
    ImFont* font = ImGui::GetFont();
    const float room = w * 0.94f;
    const std::string& measured = sizedFor.empty() ? text : sizedFor;
    float size = h * share;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, measured.c_str());
    float wrap = 0;
    if (extent.x > room) {
        // Width grows in proportion to size. In a box 100 wide and 40 high, a share of 0.5 gives
        // size 20, and a text 200 wide then fits the room of 94 at 9.4. With wrapBelow 0.3 the
        // limit is 12, so a text with a space takes 12 and wraps, while one without shrinks to
        // 9.4.
        const float fitted = size * room / extent.x;
        if (fitted >= h * wrapBelow || measured.find(' ') == std::string::npos) {
            size = fitted;
        } else {
            size = std::max(fitted, h * wrapBelow);
            wrap = room;
        }
    }
    // Never taller than its box: a wrapped or many-line text shrinks until its block fits.
    while (size > 6 && font->CalcTextSizeA(size, FLT_MAX, wrap, measured.c_str()).y > h) {
        size *= 0.92f;
    }
    if (!sizedFor.empty() || wrap > 0 || measured.find('\n') != std::string::npos) {
        // Wrapped (or laid out for a longer text) from the top, so a line being typed does not move.
        // The whole text's block decides where it starts; what is typed so far fills it from there.
        const ImVec2 full = font->CalcTextSizeA(size, FLT_MAX, wrap, measured.c_str());
        draw(list, font, size, ImVec2(std::floor(x + (w - full.x) / 2), std::floor(y + (h - full.y) / 2)), color, text,
             wrap, shadow);
        return;
    }
    extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    draw(list, font, size, ImVec2(std::floor(x + (w - extent.x) / 2), std::floor(y + (h - extent.y) / 2)), color, text,
         wrap, shadow);
}

void HudText::block(ImDrawList* list, const std::string& text, float x, float y, float w, float h, ImU32 color) {
    const float size = fittedSize(text, w, h);
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, w, text.c_str());
    const ImVec2 at(std::floor(x + (w - extent.x) / 2), std::floor(y + (h - extent.y) / 2));
    list->AddText(font, size, at, color, text.c_str(), nullptr, w);
}

float HudText::fittedSize(const std::string& text, float width, float height) {
    ImFont* font = ImGui::GetFont();
    // A box 100 high starts at 16. Shrinking stops at about 6 even when the text still overflows.
    float size = std::clamp(height * 0.16f, 8.0f, 40.0f);
    while (size > 6) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, width, text.c_str());
        if (extent.x <= width && extent.y <= height) {
            break;
        }
        size *= 0.92f;
    }
    return size;
}

} // namespace errands
