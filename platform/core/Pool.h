#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace errands {

// Blocks of a few sizes carved from large slabs, so things made one after another (the components of a scene,
// the timed sequences and their coroutine frames) sit next to each other in memory and a pass over them reads
// memory in order instead of hopping across the heap. Freed blocks are kept for the next one of their size;
// slabs are kept until the pool goes. Sizes above kMaxBlock go to the global heap.
class Pool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kMaxBlock = 512;
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    Pool() = default;
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void* allocate(std::size_t size);
    // `size` must be the size given to allocate.
    void deallocate(void* p, std::size_t size) noexcept;

    // Slabs taken from the heap so far.
    std::size_t slabCount() const;

    // The pools behind components, timed sequences and their frames. With AddressSanitizer on they hand every
    // block to the global heap instead, so use-after-free and leaks stay visible.
    static void* allocateShared(Pool& pool, std::size_t size);
    static void deallocateShared(Pool& pool, void* p, std::size_t size) noexcept;
    static Pool& components();
    static Pool& tasks();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kMaxBlock / kGranule;

    mutable std::mutex mutex_;
    FreeBlock* free_[kClasses] = {};
    // The slab blocks are carved from, one class at a time, so each slab holds blocks of one size.
    char* cursor_[kClasses] = {};
    char* end_[kClasses] = {};
    std::vector<void*> slabs_;
};

} // namespace errands
