#pragma once

#include <imgui.h>

#include <string>

namespace errands {

// Text fitted into a box of the HUD, in the HUD's font (inside an ImGui frame).
class HudText {
public:
    // Centred in the box: as tall as `share` of the box allows, smaller to fit its width, wrapped when that would
    // make it too small to read; with a soft shadow if asked. `sizedFor` (when not empty) is the text the size is
    // chosen for; `text` is what is drawn in that size (a line being typed keeps the size of the whole line).
    // It shrinks to fit the width down to `wrapBelow` of the box's height, then wraps instead (a `wrapBelow` of `share`
    // keeps one size for every text of such boxes and wraps the long ones).
    static void centred(ImDrawList* list, const std::string& text, float x, float y, float w, float h, float share,
                        ImU32 color, bool shadow, const std::string& sizedFor = {}, float wrapBelow = 0.3f);
    // Several lines (and wrapped at the box's width) in the size fittedSize() gives, centred as a block.
    static void block(ImDrawList* list, const std::string& text, float x, float y, float w, float h, ImU32 color);
    // The text size at which `text` (wrapped at the box's width) fits a box of that size.
    static float fittedSize(const std::string& text, float width, float height);
};

} // namespace errands
