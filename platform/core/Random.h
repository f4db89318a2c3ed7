#pragma once

#include <cstdint>
#include <random>

namespace errands {

// Random numbers for gameplay. Seed it for repeatable sequences (tests, replays): the same seed gives the same
// sequence on every platform, as the mapping from the 64-bit Mersenne Twister to the ranges is our own.
class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}());
    void seed(std::uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1).
    float value();

private:
    std::mt19937_64 engine_;
};

} // namespace errands
