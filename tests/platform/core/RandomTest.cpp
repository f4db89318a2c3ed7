/*
 * Checks a seeded generator: equal seeds must replay equal sequences, integers must fall in a
 * range whose upper end is excluded, and floats must lie in [0, 1). The seeds are fixed, so the
 * draws repeat from run to run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace errands {
namespace {

// Interleaves integer and float draws, so two results match only when both kinds of call agree at
// each step. The integers, -1000 to 999, convert to float exactly.
std::vector<float> draws(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 100; ++i) {
        out.push_back(static_cast<float>(random.range(-1000, 1000)));
        out.push_back(random.value());
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(42);
    Random b(42);
    Random other(43);
    const auto sequence = draws(a);
    EXPECT_EQ(draws(b), sequence);
    EXPECT_NE(draws(other), sequence);
    other.seed(42);
    EXPECT_EQ(draws(other), sequence);
}

TEST(RandomTest, RangeStaysInBoundsAndCoversSmallRanges) {
    struct Case {
        int min;
        int max;
    };
    const std::vector<Case> cases{
        {0, 1}, {0, 2}, {-5, 5}, {7, 10}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}, {-1, 0}};
    Random random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Widened before subtracting, since INT_MAX - INT_MIN overflows an int. For {-5, 5} the
        // span is 10, so -5 to 4 must all appear within 2000 draws.
        const long long span = static_cast<long long>(c.max) - c.min;
        if (span <= 10) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span);
        }
    }
}

TEST(RandomTest, EmptyRangeReturnsMin) {
    Random random(1);
    EXPECT_EQ(random.range(3, 3), 3);
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, ValueIsInUnitInterval) {
    Random random(3);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

} // namespace
} // namespace errands
