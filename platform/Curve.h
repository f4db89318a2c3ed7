#pragma once

#include "platform/TypeRegistry.h"

#include <vector>

namespace errands {

// A value over time (seconds): keys joined by straight lines, flat before the first key and after the last.
// Scene files write it as [[time, value], ...] in increasing time, or as a single number for a constant.
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        constexpr bool operator==(const Key&) const = default;
    };

    // Constant 0.
    Curve() = default;
    static Curve constant(float value);
    // Keys in any order; they are sorted by time (keys at the same time make a step).
    explicit Curve(std::vector<Key> keys);

    float evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

template <> struct FieldCodec<Curve> {
    static const char* typeName() { return "curve"; }
    static void read(const Json& j, Curve& out, LoadContext& ctx);
    static void copy(const Curve& s, Curve& d, const Remap&) { d = s; }
};

} // namespace errands
