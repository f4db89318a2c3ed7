#include "platform/core/Random.h"

#include <limits>

namespace errands {

Random::Random(std::uint64_t seed) : engine_(seed) {}

void Random::seed(std::uint64_t seed) {
    engine_.seed(seed);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Reject the top partial bucket so every value is equally likely.
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = top - (top % span + 1) % span;
    std::uint64_t draw = engine_();
    while (draw > limit) {
        draw = engine_();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // The top 24 bits fill a float's mantissa exactly, so the result is below 1.
    return static_cast<float>(engine_() >> 40) * 0x1.0p-24f;
}

} // namespace errands
