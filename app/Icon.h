#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace errands {

// The game's icon, drawn by code: a house under a sun on a rounded square, with a shopping bag at its door. The
// same shapes give the PNGs of every size (anti-aliased), the SVG, and the window's own icon.
class Icon {
public:
    // size x size pixels, RGBA, rows from the top.
    static std::vector<std::uint8_t> rgba(int size);
    // The SVG text (a 512-unit square view box).
    static std::string svg();
};

} // namespace errands
