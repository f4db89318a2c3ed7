#pragma once

#include "platform/core/TypeRegistry.h"

#include <vector>

namespace errands {

// A value over time (seconds): keys joined by straight lines (or eased in and out of every key when smooth),
// flat before the first key and after the last. Scene files write it as [[time, value], ...] in increasing time,
// as {"keys": [[time, value], ...], "interpolation": "linear" | "smooth"}, or as a single number for a constant.
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        constexpr bool operator==(const Key&) const = default;
    };
    // Smooth: a smoothstep between neighbouring keys, so the slope is zero at every key and nothing overshoots.
    enum class Interpolation { Linear, Smooth };

    // Constant 0.
    Curve() = default;
    static Curve constant(float value);
    // Keys in any order; they are sorted by time (keys at the same time make a step).
    explicit Curve(std::vector<Key> keys, Interpolation interpolation = Interpolation::Linear);

    float evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }
    Interpolation interpolation() const { return interpolation_; }

private:
    std::vector<Key> keys_;
    Interpolation interpolation_ = Interpolation::Linear;
};

template <> struct FieldCodec<Curve> {
    static const char* typeName() { return "curve"; }
    static void read(const Json& j, Curve& out, LoadContext& ctx);
    static void copy(const Curve& s, Curve& d, const Remap&) { d = s; }
};

} // namespace errands
