/*
 * Holds a value over time as keys sorted by time, and reads such curves from JSON. The constructor
 * does the sorting that evaluate's binary search depends on, and the JSON reader builds its curves
 * through it. Between two keys the value is blended, linearly or smoothly; outside them the
 * nearest end's value holds.
 */
#include "platform/animation/Curve.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace errands {

// One key is enough: evaluate gives its value both before and after its time.
Curve Curve::constant(float value) {
    return Curve({{0, value}});
}

Curve::Curve(std::vector<Key> keys, Interpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
    // Stable, so keys sharing a time keep their order, which decides the direction of a jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) {
        return 0;
    }
    // Written negated so a NaN time takes the first key too.
    if (!(t > keys_.front().time)) {
        return keys_.front().value;
    }
    // Past this test t lies strictly between the first and last times, so the search below finds
    // neither begin() nor end().
    if (t >= keys_.back().time) {
        return keys_.back().value;
    }
    // First key after t; the one before it starts the segment (never the same time, so no division by zero).
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    // With keys (0, 0), (1, 5), (1, 8), (2, 8) the value climbs towards 5 and is 8 from t = 1 on.
    auto prev = next - 1;
    float u = (t - prev->time) / (next->time - prev->time);
    if (interpolation_ == Interpolation::Smooth) {
        // Eases in and out with no slope at either key: 0.25 becomes 0.15625, while 0.5 stays 0.5.
        u = u * u * (3 - 2 * u);
    }
    return prev->value + (next->value - prev->value) * u;
}

void FieldCodec<Curve>::read(const Json& j, Curve& out, LoadContext& ctx) {
    if (j.is_number()) {
        out = Curve::constant(j.get<float>());
        return;
    }
    if (j.is_object()) {
        auto interpolation = Curve::Interpolation::Linear;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "keys" && it.key() != "interpolation") {
                ctx.fail("unknown curve key " + inQuotes(it.key()));
            }
        }
        if (auto mode = j.find("interpolation"); mode != j.end()) {
            if (*mode == "smooth") {
                interpolation = Curve::Interpolation::Smooth;
            } else if (*mode != "linear") {
                ctx.fail("curve interpolation should be \"linear\" or \"smooth\", got " + mode->dump());
            }
        }
        auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array()) {
            ctx.fail("a curve object needs \"keys\": [[time, value], ...]");
        }
        // The nested call takes the array branch, as checked above, and yields a linear curve; its
        // keys are then rebuilt with the chosen mode.
        read(*keys, out, ctx);
        out = Curve(out.keys(), interpolation);
        return;
    }
    if (!j.is_array() || j.empty()) {
        ctx.fail("expected a curve [[time, value], ...] or a number, got " + jsonKind(j));
    }
    std::vector<Curve::Key> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            ctx.fail("curve key #" + std::to_string(i) + " should be [time, value] of numbers");
        }
        Curve::Key key{k[0].get<float>(), k[1].get<float>()};
        // Equal times pass, since they make a jump; only a step backwards fails.
        if (!keys.empty() && key.time < keys.back().time) {
            ctx.fail("curve key #" + std::to_string(i) + " goes back in time (" + std::to_string(key.time) + " after " +
                     std::to_string(keys.back().time) + ")");
        }
        keys.push_back(key);
    }
    // Assigned only once all keys have been checked.
    out = Curve(std::move(keys));
}

} // namespace errands
