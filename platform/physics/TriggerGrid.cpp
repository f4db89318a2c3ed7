/*
 * Files boxes by their x and z extent into a uniform grid held in flat arrays, so that a query
 * walks only the cells it touches. rebuild() picks the cell size and bounds from the boxes, counts
 * the entries per cell, turns the counts into start offsets and then writes the box indices.
 * Filing and querying both go through cellOf(), so a filed box and a query that overlap share at
 * least one cell.
 */
#include "platform/physics/TriggerGrid.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {
// A box reaching over more cells than this across is kept aside rather than filed in every one.
constexpr float kWideCells = 8;
constexpr int kMaxCellsPerSide = 2048;

// y is left out because the grid never uses it; overlaps() still compares it.
bool finite(const TriggerGrid::Box& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.z) && std::isfinite(b.max.x) && std::isfinite(b.max.z);
}
} // namespace

int TriggerGrid::cellOf(float v, float origin, int cells) const {
    const float at = (v - origin) / cellSize_;
    // Negated so that NaN lands in cell 0 too. The upper end is compared as a float before the
    // cast, since converting an out-of-range float to int is undefined.
    if (!(at >= 0)) {
        return 0;
    }
    return at >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int>(at);
}

void TriggerGrid::rebuild(const std::vector<Box>& boxes) {
    boxes_ = boxes;
    wide_.clear();
    cellStart_.clear();
    cellBoxes_.clear();
    seen_.assign(boxes_.size(), 0);
    // overlapping() raises query_ before comparing, so a stamp of 0 means not yet reported.
    query_ = 0;
    columns_ = rows_ = 0;

    // Cells about twice the size of a typical box: most boxes sit in one to four cells.
    float lowX = 0, lowZ = 0, highX = 0, highZ = 0, extents = 0;
    std::size_t counted = 0;
    for (const Box& b : boxes_) {
        if (!finite(b)) {
            continue;
        }
        lowX = counted ? std::min(lowX, b.min.x) : b.min.x;
        lowZ = counted ? std::min(lowZ, b.min.z) : b.min.z;
        highX = counted ? std::max(highX, b.max.x) : b.max.x;
        highZ = counted ? std::max(highZ, b.max.z) : b.max.z;
        extents += std::max(b.max.x - b.min.x, b.max.z - b.min.z);
        ++counted;
    }
    // With columns_ left at 0, overlapping() stops after wide_.
    if (counted == 0) {
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            wide_.push_back(static_cast<std::uint32_t>(i));
        }
        return;
    }
    // Longer sides of 1, 2 and 3 give 2 * 6 / 3 = 4. The floor keeps point-sized boxes from giving
    // a zero divisor.
    cellSize_ = std::max(2 * extents / static_cast<float>(counted), 1e-3f);
    // No more cells than a few per box, and a bounded number per side.
    const float spanX = std::max(highX - lowX, cellSize_);
    const float spanZ = std::max(highZ - lowZ, cellSize_);
    const float cellsWanted = 4.0f * static_cast<float>(counted) + 16;
    // Ten unit boxes spread over 100 x 100 would need 2500 cells of size 2; 56 are wanted, so the
    // size grows to about 13.4.
    if (spanX * spanZ / (cellSize_ * cellSize_) > cellsWanted) {
        cellSize_ = std::sqrt(spanX * spanZ / cellsWanted);
    }
    cellSize_ = std::max({cellSize_, spanX / kMaxCellsPerSide, spanZ / kMaxCellsPerSide});
    originX_ = lowX;
    originZ_ = lowZ;
    columns_ = std::clamp(static_cast<int>(spanX / cellSize_) + 1, 1, kMaxCellsPerSide);
    rows_ = std::clamp(static_cast<int>(spanZ / cellSize_) + 1, 1, kMaxCellsPerSide);

    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    auto eachCell = [&](const Box& b, auto&& f) {
        const int c0 = cellOf(b.min.x, originX_, columns_);
        const int c1 = cellOf(b.max.x, originX_, columns_);
        const int r0 = cellOf(b.min.z, originZ_, rows_);
        const int r1 = cellOf(b.max.z, originZ_, rows_);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                f(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c));
            }
        }
    };
    std::vector<bool> wide(boxes_.size(), false);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& b = boxes_[i];
        if (!finite(b) || b.max.x - b.min.x > kWideCells * cellSize_ || b.max.z - b.min.z > kWideCells * cellSize_) {
            wide[i] = true;
            wide_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        // Counted one slot late so that the running sum leaves each cell's start in its own slot:
        // counts 2, 0, 3 become 0, 2, 2, 5.
        eachCell(b, [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (std::size_t cell = 0; cell < cells; ++cell) {
        cellStart_[cell + 1] += cellStart_[cell];
    }
    cellBoxes_.resize(cellStart_[cells]);
    // A copy of the starts advances as cells fill, leaving cellStart_ intact for queries.
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (!wide[i]) {
            eachCell(boxes_[i], [&](std::size_t cell) { cellBoxes_[fill[cell]++] = static_cast<std::uint32_t>(i); });
        }
    }
}

} // namespace errands
