/*
 * Draws the icon from one list of coloured shapes in the unit square, in two ways: rgba() samples
 * it point by point through colorAt(), and svg() writes it as vector elements. Later shapes cover
 * earlier ones, so the order of the list is the stacking order. Both ways leave out the last entry
 * and draw the bag's handle separately, as a half ring in the bag's colour. The background (0) and
 * the bag (7) are looked up by index, so inserting or moving shapes means updating those numbers.
 */
#include "app/Icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace errands {

namespace {

// Components run from 0 to 1, and the colour is not multiplied by its alpha.
struct Rgba {
    float r, g, b, a;
};

// Shapes in the unit square (y down), painted in order.
struct Shape {
    enum class Kind { RoundedRect, Circle, Polygon } kind;
    Rgba color;
    // RoundedRect: x, y, width, height, corner radius. Circle: x, y, radius.
    std::array<float, 5> box{};
    // Filled for a Polygon only, which in turn leaves box at zeros.
    std::vector<std::array<float, 2>> points{};
};

const std::vector<Shape>& shapes() {
    using K = Shape::Kind;
    static const std::vector<Shape> list = {
        {K::RoundedRect, {0.20f, 0.55f, 0.62f, 1}, {0.02f, 0.02f, 0.96f, 0.96f, 0.18f}},              // sky
        {K::Circle, {1.00f, 0.80f, 0.25f, 1}, {0.74f, 0.26f, 0.12f}},                                 // sun
        {K::RoundedRect, {0.36f, 0.70f, 0.36f, 1}, {0.02f, 0.76f, 0.96f, 0.22f, 0.0f}},               // grass
        {K::RoundedRect, {0.97f, 0.95f, 0.90f, 1}, {0.22f, 0.46f, 0.46f, 0.36f, 0.02f}},              // walls
        {K::Polygon, {0.80f, 0.27f, 0.22f, 1}, {}, {{0.16f, 0.48f}, {0.45f, 0.22f}, {0.74f, 0.48f}}}, // roof
        {K::RoundedRect, {0.45f, 0.30f, 0.20f, 1}, {0.40f, 0.60f, 0.11f, 0.22f, 0.015f}},             // door
        {K::RoundedRect, {0.25f, 0.45f, 0.75f, 1}, {0.27f, 0.54f, 0.09f, 0.09f, 0.01f}},              // window
        {K::RoundedRect, {0.98f, 0.62f, 0.18f, 1}, {0.62f, 0.64f, 0.17f, 0.18f, 0.025f}},             // bag
        {K::Circle, {0.20f, 0.55f, 0.62f, 0}, {0.705f, 0.64f, 0.045f}},                               // (handle hole)
    };
    return list;
}

bool inside(const Shape& s, float x, float y) {
    switch (s.kind) {
    case Shape::Kind::Circle: {
        const float dx = x - s.box[0], dy = y - s.box[1];
        return dx * dx + dy * dy <= s.box[2] * s.box[2];
    }
    case Shape::Kind::RoundedRect: {
        const float x0 = s.box[0], y0 = s.box[1], w = s.box[2], h = s.box[3], r = s.box[4];
        if (x < x0 || y < y0 || x > x0 + w || y > y0 + h) {
            return false;
        }
        // The nearest point of the rectangle shrunk by the corner radius; a point farther than r
        // from it is in a cut-off corner. For the sky the inner rectangle runs from 0.20 to 0.80,
        // so (0.05, 0.05) clamps to (0.20, 0.20), and 0.045 is more than 0.0324: outside. The
        // radius must not exceed half the width or height, or the clamp's limits would cross.
        const float cx = std::clamp(x, x0 + r, x0 + w - r), cy = std::clamp(y, y0 + r, y0 + h - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    }
    case Shape::Kind::Polygon: {
        bool in = false;
        const auto& p = s.points;
        // Counts the edges to the right of the point; an odd count means inside. j trails i and
        // starts at the last point, which closes the outline. An edge counts only when its ends
        // lie on different sides of y, so a level edge never reaches the division. For the roof at
        // (0.45, 0.40) the left edge is at about 0.25 and the right at about 0.65: one crossing,
        // inside.
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            if ((p[i][1] > y) != (p[j][1] > y) &&
                x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0]) {
                in = !in;
            }
        }
        return in;
    }
    }
    return false;
}

// The bag's handle: a ring, not a disc (the last circle, drawn as an outline).
bool onHandle(float x, float y) {
    const float dx = x - 0.705f, dy = y - 0.64f;
    const float d = std::sqrt(dx * dx + dy * dy);
    // A ring 0.02 wide round radius 0.045, centred on the middle of the bag's top edge; y grows
    // downwards, so y <= 0.64 keeps the upper half.
    return d >= 0.035f && d <= 0.055f && y <= 0.64f;
}

Rgba colorAt(float x, float y) {
    Rgba out{0, 0, 0, 0};
    const auto& list = shapes();
    // Stops before the last entry: its alpha is 0, and painting it would punch a transparent disc
    // into the bag and the wall.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (inside(list[i], x, y)) {
            // Only the sky square is clipped: everything else lies inside it.
            out = list[i].color;
        }
    }
    if (onHandle(x, y)) {
        out = list[7].color;
    }
    // The grass has square corners and reaches the bottom of the sky square, so it would stick out
    // past the rounded corners without this last cut.
    if (!inside(list[0], x, y)) {
        out = {0, 0, 0, 0};
    }
    return out;
}

// Alpha is dropped. Adding 0.5 rounds to the nearest byte: 0.20 becomes 51, written as 33.
std::string hex(const Rgba& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f),
                  static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
    return text;
}

// Scales a unit-square value to the 512-unit view box with one decimal: 0.02 becomes "10.2".
std::string n(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v * 512));
    return text;
}

} // namespace

std::vector<std::uint8_t> Icon::rgba(int size) {
    // Zero or a negative size becomes 1, which keeps the buffer non-empty and the divisions by
    // size valid.
    size = std::max(size, 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    // 4 x 4 samples a pixel, blended with premultiplied alpha.
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (px + (sx + 0.5f) / kSamples) / size;
                    const float y = (py + (sy + 0.5f) / kSamples) / size;
                    const Rgba c = colorAt(x, y);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            }
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
            // Dividing by the summed alpha takes the weighting out again. A pixel with 8 of its 16
            // samples on the sky and 8 outside keeps the pure sky colour and gets alpha 128, so
            // edges do not darken. With no covered sample there is nothing to divide by, and the
            // colour is 0.
            p[0] = a > 0 ? byte(r / a) : 0;
            p[1] = a > 0 ? byte(g / a) : 0;
            p[2] = a > 0 ? byte(b / a) : 0;
            p[3] = byte(a / (kSamples * kSamples));
        }
    }
    return pixels;
}

std::string Icon::svg() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
    const auto& list = shapes();
    // The last entry is skipped here too: hex() drops its zero alpha, so it would come out as a
    // solid disc.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const Shape& s = list[i];
        const std::string fill = "fill=\"" + hex(s.color) + "\"";
        switch (s.kind) {
        case Shape::Kind::RoundedRect:
            out += "  <rect x=\"" + n(s.box[0]) + "\" y=\"" + n(s.box[1]) + "\" width=\"" + n(s.box[2]) +
                   "\" height=\"" + n(s.box[3]) + "\" rx=\"" + n(s.box[4]) + "\" " + fill + "/>\n";
            break;
        case Shape::Kind::Circle:
            out += "  <circle cx=\"" + n(s.box[0]) + "\" cy=\"" + n(s.box[1]) + "\" r=\"" + n(s.box[2]) + "\" " + fill +
                   "/>\n";
            break;
        case Shape::Kind::Polygon: {
            out += "  <polygon points=\"";
            for (const auto& p : s.points) {
                out += n(p[0]) + "," + n(p[1]) + " ";
            }
            // Removes the space after the last point; a polygon without points would lose the
            // opening quote instead.
            out.pop_back();
            out += "\" " + fill + "/>\n";
            break;
        }
        }
    }
    // The bag's handle: the upper half of a ring.
    out += "  <path d=\"M " + n(0.660f) + " " + n(0.64f) + " A " + n(0.045f) + " " + n(0.045f) + " 0 0 1 " + n(0.750f) +
           " " + n(0.64f) + "\" fill=\"none\" stroke=\"" + hex(list[7].color) + "\" stroke-width=\"" + n(0.02f) +
           "\"/>\n";
    out += "</svg>\n";
    return out;
}

} // namespace errands
