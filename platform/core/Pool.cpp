/*
 * Hands out memory in 32 block sizes, 16 to 512 bytes, each with its own free list and its own
 * slab being carved. allocate takes a freed block first, then carves, and starts a new slab only
 * when the current one has no room left; deallocate puts a block back on the list its size
 * selects. One mutex guards the lists, the cursors and the slab table.
 */
#include "platform/core/Pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ERRANDS_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ERRANDS_POOL_BYPASS 1
#endif
#endif

namespace errands {

namespace {
// Slabs start on a cache line, so blocks whose size is a multiple of 64 each start on one too.
constexpr std::align_val_t kSlabAlign{64};
} // namespace

Pool::~Pool() {
    for (void* slab : slabs_) {
        ::operator delete(slab, kSlabAlign);
    }
}

void* Pool::allocate(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    if (size > kMaxBlock) {
        return ::operator new(size);
    }
    // 40 bytes give class 2 and a block of 48; 512 bytes give the last class, 31.
    const std::size_t k = (size - 1) / kGranule;
    const std::size_t block = (k + 1) * kGranule;
    std::lock_guard lock(mutex_);
    if (FreeBlock* f = free_[k]) {
        free_[k] = f->next;
        return f;
    }
    if (static_cast<std::size_t>(end_[k] - cursor_[k]) < block) {
        // Room for the pointer is made first, so push_back cannot throw and lose the new slab.
        slabs_.reserve(slabs_.size() + 1);
        auto* slab = static_cast<char*>(::operator new(kSlabBytes, kSlabAlign));
        slabs_.push_back(slab);
        cursor_[k] = slab;
        end_[k] = slab + kSlabBytes;
    }
    void* p = cursor_[k];
    cursor_[k] += block;
    return p;
}

void Pool::deallocate(void* p, std::size_t size) noexcept {
    if (!p) {
        return;
    }
    if (size == 0) {
        size = 1;
    }
    if (size > kMaxBlock) {
        ::operator delete(p);
        return;
    }
    const std::size_t k = (size - 1) / kGranule;
    std::lock_guard lock(mutex_);
    auto* f = static_cast<FreeBlock*>(p);
    // The link is written into the freed block itself; even the smallest, 16 bytes, has room for
    // it.
    f->next = free_[k];
    free_[k] = f;
}

std::size_t Pool::slabCount() const {
    std::lock_guard lock(mutex_);
    return slabs_.size();
}

void* Pool::allocateShared(Pool& pool, std::size_t size) {
#ifdef ERRANDS_POOL_BYPASS
    (void)pool;
    return ::operator new(size);
#else
    return pool.allocate(size);
#endif
}

void Pool::deallocateShared(Pool& pool, void* p, std::size_t size) noexcept {
#ifdef ERRANDS_POOL_BYPASS
    (void)pool;
    (void)size;
    ::operator delete(p);
#else
    pool.deallocate(p, size);
#endif
}

// Never freed: components and sequences may still be freed by static objects going away at exit.
Pool& Pool::components() {
    static Pool* pool = new Pool();
    return *pool;
}

Pool& Pool::tasks() {
    static Pool* pool = new Pool();
    return *pool;
}

} // namespace errands
