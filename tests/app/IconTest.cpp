// The game's icon: the same shapes in every PNG size and in the SVG.
#include "app/Icon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace errands::testing {
namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel at(const std::vector<std::uint8_t>& rgba, int size, float x, float y) {
    const int px = static_cast<int>(x * size), py = static_cast<int>(y * size);
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::string hex(const Pixel& p) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", p.r, p.g, p.b);
    return text;
}

// Whether the SVG fills a shape with this colour (to a step of rounding in each channel).
bool svgFills(const std::string& svg, const Pixel& p) {
    for (std::size_t at = svg.find("fill=\"#"); at != std::string::npos; at = svg.find("fill=\"#", at + 1)) {
        unsigned r = 0, g = 0, b = 0;
        if (std::sscanf(svg.c_str() + at + 7, "%2x%2x%2x", &r, &g, &b) == 3 &&
            std::abs(static_cast<int>(r) - p.r) <= 1 && std::abs(static_cast<int>(g) - p.g) <= 1 &&
            std::abs(static_cast<int>(b) - p.b) <= 1) {
            return true;
        }
    }
    return false;
}

TEST(Icon, everySizeHasTransparentCornersAndTheSameOpaqueShapesAsTheSvg) {
    const std::string svg = Icon::svg();
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 512 512\""), std::string::npos);
    for (const int size : {16, 32, 64, 512}) {
        SCOPED_TRACE(size);
        const auto rgba = Icon::rgba(size);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4);
        // Rounded corners: nothing in the very corner.
        EXPECT_EQ(at(rgba, size, 0.0f, 0.0f).a, 0);
        EXPECT_EQ(at(rgba, size, 0.99f, 0.99f).a, 0);
        // The sky above the roof, the roof, the door, the grass: opaque, each a fill of the SVG.
        for (const auto& [x, y] : {std::pair{0.30f, 0.12f}, {0.45f, 0.40f}, {0.45f, 0.72f}, {0.30f, 0.90f}}) {
            const Pixel p = at(rgba, size, x, y);
            EXPECT_EQ(p.a, 255) << x << ", " << y;
            if (size >= 64) {
                EXPECT_TRUE(svgFills(svg, p)) << hex(p) << " at " << x << ", " << y;
            }
        }
    }
    // The roof and the sky differ: the shapes are drawn, not one colour.
    const auto big = Icon::rgba(128);
    EXPECT_NE(hex(at(big, 128, 0.45f, 0.40f)), hex(at(big, 128, 0.30f, 0.12f)));
}

} // namespace
} // namespace errands::testing
