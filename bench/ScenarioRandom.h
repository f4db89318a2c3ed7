#pragma once

#include <cstdint>

namespace errands::bench {

// The shared scenarios' random source: a 32-bit LCG and its per-item seeds.
constexpr float kFrame = 1.0f / 60.0f;

inline std::uint32_t lcg(std::uint32_t s) {
    return s * 1664525u + 1013904223u;
}
inline std::uint32_t seedOf(std::uint32_t i) {
    return i * 2654435761u + 12345u;
}
inline double unit(std::uint32_t s) {
    return s / 4294967296.0;
}

} // namespace errands::bench
