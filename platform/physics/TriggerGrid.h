#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace errands {

// Boxes filed on a uniform grid across x and z, to find which of many still boxes (trigger volumes) a few moving
// ones overlap without walking all of them. Boxes far larger than the grid's cells are kept aside and tested on
// every query.
class TriggerGrid {
public:
    struct Box {
        Vec3 min;
        Vec3 max;
    };

    // Files these boxes, replacing the ones before; box i is answered as i.
    void rebuild(const std::vector<Box>& boxes);

    // Calls found(i) once for each box that overlaps `query` (touching counts).
    template <class F> void overlapping(const Box& query, F&& found);

    std::size_t size() const { return boxes_.size(); }

private:
    static bool overlaps(const Box& a, const Box& b) {
        return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
               a.min.z <= b.max.z && b.min.z <= a.max.z;
    }
    // The cell column (or row) of a coordinate, clamped to the grid.
    int cellOf(float v, float origin, int cells) const;

    std::vector<Box> boxes_;
    std::vector<std::uint32_t> wide_;      // boxes tested on every query
    std::vector<std::uint32_t> cellStart_; // per cell, where its boxes start in cellBoxes_ (one more at the end)
    std::vector<std::uint32_t> cellBoxes_;
    std::vector<std::uint32_t> seen_; // per box, the last query that reported it
    std::uint32_t query_ = 0;
    float originX_ = 0;
    float originZ_ = 0;
    float cellSize_ = 1;
    int columns_ = 0;
    int rows_ = 0;
};

template <class F> void TriggerGrid::overlapping(const Box& query, F&& found) {
    for (std::uint32_t i : wide_) {
        if (overlaps(boxes_[i], query)) {
            found(static_cast<std::size_t>(i));
        }
    }
    if (columns_ == 0 || !(query.min.x <= query.max.x) || !(query.min.z <= query.max.z)) {
        return;
    }
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    const int c0 = cellOf(query.min.x, originX_, columns_);
    const int c1 = cellOf(query.max.x, originX_, columns_);
    const int r0 = cellOf(query.min.z, originZ_, rows_);
    const int r1 = cellOf(query.max.z, originZ_, rows_);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const auto cell =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
            for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const std::uint32_t i = cellBoxes_[k];
                if (seen_[i] != query_ && overlaps(boxes_[i], query)) {
                    seen_[i] = query_;
                    found(static_cast<std::size_t>(i));
                }
            }
        }
    }
}

} // namespace errands
