/*
 * Checks the block pool: blocks are aligned, lie a fixed distance apart, do not overlap and are
 * reused within their size class. Blocks go back with a size, so each deallocate passes one that
 * fits the allocation.
 */
#include "platform/core/Pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace errands::testing {
namespace {

TEST(PoolTest, blocksOfOneSizeAreDistinctAlignedAndSideBySide) {
    const std::size_t sizes[] = {1, 8, 16, 40, 88, 100, 128, 500, 512};
    for (std::size_t size : sizes) {
        Pool pool;
        std::vector<char*> blocks;
        for (int i = 0; i < 2000; ++i) {
            auto* p = static_cast<char*>(pool.allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % Pool::kGranule, 0u) << size;
            // Neighbouring blocks get different fill bytes, so an overlap would show as a wrong
            // byte when all are read back below.
            std::memset(p, i & 0xff, size);
            blocks.push_back(p);
        }
        // Each block keeps what was written into it: none overlaps another.
        for (int i = 0; i < 2000; ++i) {
            for (std::size_t b = 0; b < size; ++b) {
                ASSERT_EQ(static_cast<unsigned char>(blocks[i][b]), static_cast<unsigned char>(i & 0xff)) << size;
            }
        }
        // The size rounded up to a whole number of granules: a size of 1 takes one full granule.
        const std::size_t stride = (size + Pool::kGranule - 1) / Pool::kGranule * Pool::kGranule;
        EXPECT_EQ(blocks[1] - blocks[0], static_cast<std::ptrdiff_t>(stride)) << size;
        EXPECT_EQ(pool.slabCount(), (2000 * stride + Pool::kSlabBytes - 1) / Pool::kSlabBytes) << size;
        for (char* p : blocks) {
            pool.deallocate(p, size);
        }
    }
}

TEST(PoolTest, aFreedBlockIsReusedForItsOwnSizeOnly) {
    Pool pool;
    void* a = pool.allocate(64);
    void* b = pool.allocate(96);
    pool.deallocate(a, 64);
    void* c = pool.allocate(96);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool.allocate(50), a); // 50 and 64 share a size class
    const std::size_t slabs = pool.slabCount();
    void* big = pool.allocate(Pool::kMaxBlock + 1);
    // A block above kMaxBlock does not come out of a slab, so the count stays put.
    EXPECT_EQ(pool.slabCount(), slabs);
    pool.deallocate(big, Pool::kMaxBlock + 1);
    pool.deallocate(b, 96);
    pool.deallocate(c, 96);
    // This block was last handed out for 50, so it goes back as 50.
    pool.deallocate(a, 50);
}

} // namespace
} // namespace errands::testing
