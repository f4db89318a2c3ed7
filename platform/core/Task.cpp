#include "platform/core/Task.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Pool.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace errands {

void* Task::promise_type::operator new(std::size_t size) {
    return Pool::allocateShared(Pool::tasks(), size);
}

void Task::promise_type::operator delete(void* p, std::size_t size) noexcept {
    Pool::deallocateShared(Pool::tasks(), p, size);
}

// A whole number of cache lines, so the fields a pass reads first share one line.
namespace {
constexpr std::size_t kSlotBlock = 128;
static_assert(sizeof(TaskSlot) <= kSlotBlock);
} // namespace

void* TaskSlot::operator new(std::size_t) {
    return Pool::allocateShared(Pool::tasks(), kSlotBlock);
}

void TaskSlot::operator delete(void* p, std::size_t) noexcept {
    Pool::deallocateShared(Pool::tasks(), p, kSlotBlock);
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) {
        handle_.destroy();
    }
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    if (TaskSlot* s = h.promise().slot) {
        s->wait = TaskSlot::Wait::Seconds;
        s->waitSeconds = seconds_;
        s->waitBegin = s->clock->time();
        s->waitFrame = s->clock->frameCount();
    }
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    if (TaskSlot* s = h.promise().slot) {
        s->wait = TaskSlot::Wait::Frame;
        s->waitFrame = s->clock->frameCount();
    }
}

TaskScheduler::~TaskScheduler() {
    for (const Ranked& r : ranked_) {
        if (r.slot) {
            if (r.slot->handle) {
                r.slot->handle.destroy();
            }
            delete r.slot;
        }
    }
}

void TaskScheduler::start(Component& owner, std::string name, Task task) {
    Task::Handle h = task.release();
    if (!h) {
        return;
    }
    if (ranked_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        compactRanks();
    }
    auto* slot = new TaskSlot();
    slot->handle = h;
    slot->clock = &time_;
    slot->owner = &owner;
    slot->name = std::move(name);
    slot->rank = static_cast<std::uint32_t>(ranked_.size());
    h.promise().slot = slot;
    ranked_.push_back({slot, h.address()});
    owner.tasks_.push_back(slot);
    ++live_;
    resume(*slot);
}

void TaskScheduler::stop(TaskSlot& slot) {
    if (slot.finished) {
        return;
    }
    slot.finished = true;
    --live_;
    if (slot.inTimedQueue) {
        ++stale_;
    }
    auto& list = slot.owner->tasks_;
    list.erase(std::remove(list.begin(), list.end(), &slot), list.end());
    // A task that stops itself (say, by deactivating its own object) is still on
    // the stack: its frame is freed once it has suspended, in resume().
    if (!slot.running && slot.handle) {
        slot.handle.destroy();
        slot.handle = {};
    }
    release(slot);
}

void TaskScheduler::release(TaskSlot& slot) {
    if (!slot.finished || slot.running || slot.queued) {
        return;
    }
    if (slot.handle) {
        slot.handle.destroy();
    }
    ranked_[slot.rank] = {nullptr, nullptr};
    ++gaps_;
    delete &slot;
}

void TaskScheduler::compactRanks() {
    std::vector<std::uint32_t> renamed(ranked_.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < ranked_.size(); ++i) {
        if (ranked_[i].slot) {
            renamed[i] = static_cast<std::uint32_t>(next);
            ranked_[i].slot->rank = static_cast<std::uint32_t>(next);
            ranked_[next++] = ranked_[i];
        }
    }
    ranked_.resize(next);
    gaps_ = 0;
    // Every chunk in use holds ranks; the unused tail of a last chunk is renamed too, harmlessly.
    std::vector<bool> unused(nextChunk_.size());
    for (std::uint32_t c : freeChunks_) {
        unused[c] = true;
    }
    for (std::size_t c = 0; c < nextChunk_.size(); ++c) {
        if (!unused[c]) {
            for (std::uint32_t k = 0; k < kChunk; ++k) {
                Timed& t = store_[c * kChunk + k];
                t.rank = t.rank < renamed.size() ? renamed[t.rank] : 0;
            }
        }
    }
    for (Timed& t : later_) {
        t.rank = renamed[t.rank];
    }
    // Ranks due in a pass under way belong to held slots, so they are all renamed.
    for (std::uint32_t& r : due_) {
        r = renamed[r];
    }
}

inline void TaskScheduler::enqueueTimed(const Timed& entry) {
    const double scaled = entry.due * kBucketsPerSecond;
    if (scaled < static_cast<double>(cursor_ + kBuckets)) {
        // Anything already about due goes in the current bucket, which every pass looks at.
        const std::int64_t b = scaled <= static_cast<double>(cursor_) ? cursor_ : static_cast<std::int64_t>(scaled);
        Bucket& list = wheel_[static_cast<std::size_t>(b & (kBuckets - 1))];
        if (list.fill < kChunk) {
            ++timedCount_;
            Timed* at = &store_[list.tail * kChunk + list.fill++];
            *at = entry;
            // The next entry for this bucket comes many entries later: have its line in the cache by then.
            if (list.fill < kChunk) {
                __builtin_prefetch(at + 1, 1);
            }
            return;
        }
    }
    enqueueTimedSlow(entry);
}

void TaskScheduler::enqueueTimedSlow(const Timed& entry) {
    ++timedCount_;
    const double scaled = entry.due * kBucketsPerSecond;
    if (!(scaled < static_cast<double>(cursor_ + kBuckets))) {
        later_.push_back(entry);
        std::push_heap(later_.begin(), later_.end(), later);
        return;
    }
    const std::int64_t b = scaled <= static_cast<double>(cursor_) ? cursor_ : static_cast<std::int64_t>(scaled);
    Bucket& list = wheel_[static_cast<std::size_t>(b & (kBuckets - 1))];
    std::uint32_t chunk = 0;
    if (freeChunks_.empty()) {
        chunk = static_cast<std::uint32_t>(nextChunk_.size());
        nextChunk_.push_back(kNoChunk);
        store_.resize(store_.size() + kChunk);
    } else {
        chunk = freeChunks_.back();
        freeChunks_.pop_back();
        nextChunk_[chunk] = kNoChunk;
    }
    if (list.tail == kNoChunk) {
        list.head = chunk;
    } else {
        nextChunk_[list.tail] = chunk;
    }
    list.tail = chunk;
    list.fill = 1;
    store_[chunk * kChunk] = entry;
}

template <class F> void TaskScheduler::drain(Bucket& bucket, F&& f) {
    for (std::uint32_t c = bucket.head; c != kNoChunk;) {
        const std::uint32_t next = nextChunk_[c];
        const std::uint32_t n = next == kNoChunk ? bucket.fill : kChunk;
        const Timed* entries = &store_[c * kChunk];
        for (std::uint32_t k = 0; k < n; ++k) {
            f(entries[k]);
        }
        freeChunks_.push_back(c);
        c = next;
    }
    bucket = Bucket();
}

template <class Keep> void TaskScheduler::filter(Bucket& bucket, Keep&& keep) {
    kept_.clear();
    std::size_t taken = 0;
    drain(bucket, [&](const Timed& t) {
        ++taken;
        if (keep(t)) {
            kept_.push_back(t);
        }
    });
    timedCount_ -= taken;
    for (const Timed& t : kept_) {
        enqueueTimed(t);
    }
}

inline void TaskScheduler::enqueue(TaskSlot& slot) {
    if (slot.wait == TaskSlot::Wait::Seconds) {
        const double due = slot.waitBegin + slot.waitSeconds * (1 - 2e-7);
        // A wait of NaN or infinity never ends: it is in no queue, and freed when stopped.
        if (!(due <= std::numeric_limits<double>::max())) {
            return;
        }
        slot.queued = true;
        slot.inTimedQueue = true;
        enqueueTimed({due, slot.rank});
    } else {
        // The next frame, or an await the scheduler does not know: resumed every frame.
        slot.queued = true;
        frameWaits_.push_back(&slot);
    }
}

void TaskScheduler::resume(TaskSlot& slot) {
    slot.wait = TaskSlot::Wait::None;
    // Still counted as running while its outcome is handled, so stop() below leaves the freeing to the end.
    slot.running = true;
    slot.handle.resume();
    auto& promise = slot.handle.promise();
    if (promise.error) {
        std::exception_ptr error = promise.error;
        promise.error = nullptr;
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        if (!slot.finished) {
            Log::error(slot.owner->identify() + ": sequence " + inQuotes(slot.name) + ": " + what);
        }
        stop(slot);
    } else if (slot.handle.done()) {
        stop(slot);
    }
    slot.running = false;
    if (slot.finished) {
        release(slot);
    } else {
        enqueue(slot);
    }
}

void TaskScheduler::dropStale() {
    // Stopped sequences with long waits would otherwise stay in the queue until their time came.
    std::vector<TaskSlot*> stopped;
    auto drop = [&](const Timed& t) {
        TaskSlot* slot = ranked_[t.rank].slot;
        if (slot->finished) {
            stopped.push_back(slot);
            return true;
        }
        return false;
    };
    for (Bucket& bucket : wheel_) {
        filter(bucket, [&](const Timed& t) { return !drop(t); });
    }
    timedCount_ += stopped.size(); // counted out above, with the kept ones counted in again
    std::erase_if(later_, drop);
    std::make_heap(later_.begin(), later_.end(), later);
    timedCount_ -= stopped.size();
    stale_ = 0;
    for (TaskSlot* slot : stopped) {
        slot->queued = false;
        slot->inTimedQueue = false;
        release(*slot);
    }
}

inline void TaskScheduler::markDue(std::uint32_t rank) {
    const std::size_t word = rank / 64;
    bits_[word] |= std::uint64_t{1} << (rank % 64);
    lowWord_ = std::min(lowWord_, word);
    highWord_ = std::max(highWord_, word);
    if (dueCount_ < kFewDue) {
        due_[dueCount_] = rank;
    }
    ++dueCount_;
}

void TaskScheduler::sortDue() {
    // A few due among many ranks: sort them. Many: read the bitmap back in order, linear in the number due and
    // the span's words.
    if (dueCount_ <= kFewDue && dueCount_ * 8 < highWord_ - lowWord_ + 1) {
        due_.resize(dueCount_);
        for (std::uint32_t r : due_) {
            bits_[r / 64] = 0;
        }
        std::sort(due_.begin(), due_.end());
        return;
    }
    due_.clear();
    if (dueCount_ == 0) {
        return;
    }
    for (std::size_t w = lowWord_; w <= highWord_; ++w) {
        for (std::uint64_t word = bits_[w]; word != 0; word &= word - 1) {
            due_.push_back(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
        }
        bits_[w] = 0;
    }
}

void TaskScheduler::collectTimed(double now) {
    // The buckets passed since the last frame are over (up to the exact test); the bucket of now is looked at
    // entry by entry, and keeps the ones not yet due in place.
    const double near = now + 1e-12 * (1 + std::abs(now));
    const double nowBucket = std::floor(near * kBucketsPerSecond);
    const std::int64_t last = nowBucket >= static_cast<double>(cursor_ + kBuckets - 1)
                                  ? cursor_ + kBuckets - 1
                                  : std::max(cursor_, static_cast<std::int64_t>(nowBucket));
    for (std::int64_t b = cursor_; b <= last; ++b) {
        Bucket& bucket = wheel_[static_cast<std::size_t>(b & (kBuckets - 1))];
        if (bucket.head == kNoChunk) {
            continue;
        }
        if (static_cast<double>(b) < nowBucket) {
            std::size_t taken = 0;
            drain(bucket, [&](const Timed& t) {
                markDue(t.rank);
                ++taken;
            });
            timedCount_ -= taken;
        } else {
            // Filed again into the same bucket (the cursor's), which is why the cursor moves only afterwards.
            cursor_ = b;
            filter(bucket, [&](const Timed& t) {
                if (t.due <= near) {
                    markDue(t.rank);
                    return false;
                }
                return true;
            });
        }
    }
    cursor_ = last;
    while (!later_.empty() && later_.front().due <= near) {
        std::pop_heap(later_.begin(), later_.end(), later);
        markDue(later_.back().rank);
        later_.pop_back();
        --timedCount_;
    }
    // Waits beyond the wheel move in as it turns.
    while (!later_.empty() &&
           std::floor(later_.front().due * kBucketsPerSecond) < static_cast<double>(cursor_ + kBuckets)) {
        std::pop_heap(later_.begin(), later_.end(), later);
        const Timed entry = later_.back();
        later_.pop_back();
        --timedCount_;
        enqueueTimed(entry);
    }
}

void TaskScheduler::runDue(std::uint32_t rank, std::uint64_t frame) {
    TaskSlot& slot = *ranked_[rank].slot;
    if (slot.inTimedQueue) {
        if (slot.finished) {
            --stale_;
        } else if (slot.waitFrame >= frame || !time_.hasElapsed(slot.waitBegin, slot.waitSeconds)) {
            enqueueTimed({slot.waitBegin + slot.waitSeconds * (1 - 2e-7), rank});
            return;
        }
        slot.inTimedQueue = false;
    }
    slot.queued = false;
    if (slot.finished) {
        release(slot);
    } else if (!slot.running) {
        resume(slot);
    }
}

void TaskScheduler::resumeAll() {
    const std::uint64_t frame = time_.frameCount();
    if (stale_ > 64 && stale_ * 2 > timedCount_) {
        dropStale();
    }
    if (gaps_ > 1024 && gaps_ * 2 > ranked_.size()) {
        compactRanks();
    }

    // Every slot waiting for a frame (or on an await of its own) is looked at; a wait begun in this frame is not over.
    bits_.resize((ranked_.size() + 63) / 64);
    due_.resize(kFewDue);
    dueCount_ = 0;
    lowWord_ = bits_.size();
    highWord_ = 0;
    scratch_.swap(frameWaits_);
    frameWaits_.clear();
    for (TaskSlot* slot : scratch_) {
        if (slot->finished) {
            slot->queued = false;
            release(*slot);
        } else if (slot->waitFrame >= frame) {
            frameWaits_.push_back(slot);
        } else {
            markDue(slot->rank);
        }
    }
    scratch_.clear();
    collectTimed(time_.time());

    // Those due resume in start order. A slot resumed here may stop others still in the list: they stay held
    // (queued) until their turn. Slots and frames are scattered over the pool: the ones a few places ahead are
    // asked for early, their places in the rank table before that.
    sortDue();
    constexpr std::size_t kAhead = 8;
    const std::size_t count = due_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) {
            __builtin_prefetch(&ranked_[due_[i + 2 * kAhead]]);
        }
        if (i + kAhead < count) {
            const Ranked& ahead = ranked_[due_[i + kAhead]];
            __builtin_prefetch(ahead.slot);
            __builtin_prefetch(ahead.frame);
        }
        runDue(due_[i], frame);
    }
    due_.clear();
}

} // namespace errands
