#include "platform/core/Task.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Pool.h"
#include "platform/core/Time.h"

#include <algorithm>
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
    for (TaskSlot* slot : slots_) {
        if (slot->handle) {
            slot->handle.destroy();
        }
        delete slot;
    }
}

void TaskScheduler::start(Component& owner, std::string name, Task task) {
    Task::Handle h = task.release();
    if (!h) {
        return;
    }
    auto* slot = new TaskSlot();
    slot->handle = h;
    slot->clock = &time_;
    slot->owner = &owner;
    slot->name = std::move(name);
    slot->order = nextOrder_++;
    slot->index = slots_.size();
    h.promise().slot = slot;
    slots_.push_back(slot);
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
    TaskSlot* last = slots_.back();
    slots_[slot.index] = last;
    last->index = slot.index;
    slots_.pop_back();
    delete &slot;
}

void TaskScheduler::enqueue(TaskSlot& slot) {
    if (slot.wait == TaskSlot::Wait::Seconds) {
        const double due = slot.waitBegin + slot.waitSeconds * (1 - 2e-7);
        // A wait of NaN or infinity never ends: it is in no queue, and freed when stopped.
        if (!(due <= std::numeric_limits<double>::max())) {
            return;
        }
        slot.queued = true;
        slot.inTimedQueue = true;
        enqueueTimed({due, slot.waitBegin, slot.waitSeconds, slot.waitFrame, slot.order, &slot, slot.handle.address()});
    } else {
        // The next frame, or an await the scheduler does not know: resumed every frame.
        slot.queued = true;
        frameWaits_.push_back(&slot);
    }
}

void TaskScheduler::enqueueTimed(const Timed& entry) {
    ++timedCount_;
    const double bucket = std::floor(entry.due * kBucketsPerSecond);
    if (bucket >= static_cast<double>(cursor_ + kBuckets)) {
        later_.push_back(entry);
        std::push_heap(later_.begin(), later_.end(), later);
        return;
    }
    // Anything already about due goes in the current bucket, which every pass looks at.
    const std::int64_t b = std::max(cursor_, static_cast<std::int64_t>(bucket));
    auto& list = wheel_[static_cast<std::size_t>(b & (kBuckets - 1))];
    // A bucket filling up again takes the storage a bucket emptied last: memory still in the cache, where its own
    // would have been untouched since the wheel last came round.
    if (list.capacity() == 0 && !spare_.empty()) {
        list.swap(spare_.back());
        spare_.pop_back();
    }
    list.push_back(entry);
    // The next entry for this bucket comes a hundred or so entries later: have the line it ends in (its start
    // shares the line just written) in the cache by then.
    if (list.size() < list.capacity()) {
        __builtin_prefetch(reinterpret_cast<const char*>(list.data() + list.size() + 1) - 1, 1);
    }
}

void TaskScheduler::consider(const Timed& entry, std::uint64_t frame) {
    --timedCount_;
    if (entry.waitFrame >= frame || !time_.hasElapsed(entry.begin, entry.seconds)) {
        enqueueTimed(entry);
    } else {
        due_.push_back(entry);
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
        if (t.slot->finished) {
            stopped.push_back(t.slot);
            return true;
        }
        return false;
    };
    for (auto& bucket : wheel_) {
        std::erase_if(bucket, drop);
    }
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

void TaskScheduler::sortDue() {
    auto byOrder = [](const Timed& a, const Timed& b) { return a.order < b.order; };
    if (std::is_sorted(due_.begin(), due_.end(), byOrder)) {
        return;
    }
    if (due_.size() < 64) {
        std::sort(due_.begin(), due_.end(), byOrder);
        return;
    }
    // Least significant byte first over the span of the orders: linear in the number due, where a frame of many
    // resumes spent a tenth of its time in a comparison sort.
    std::uint64_t low = due_.front().order;
    std::uint64_t high = low;
    for (const Timed& t : due_) {
        low = std::min(low, t.order);
        high = std::max(high, t.order);
    }
    const std::uint64_t span = high - low;
    sortScratch_.resize(due_.size());
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += 8) {
        std::size_t count[257] = {};
        for (const Timed& t : due_) {
            ++count[((t.order - low) >> shift & 0xff) + 1];
        }
        for (std::size_t b = 1; b < 257; ++b) {
            count[b] += count[b - 1];
        }
        for (const Timed& t : due_) {
            sortScratch_[count[(t.order - low) >> shift & 0xff]++] = t;
        }
        due_.swap(sortScratch_);
    }
}

void TaskScheduler::resumeAll() {
    const std::uint64_t frame = time_.frameCount();
    const double now = time_.time();
    due_.clear();
    if (stale_ > 64 && stale_ * 2 > timedCount_) {
        dropStale();
    }

    // Every slot waiting for a frame (or on an await of its own) is looked at; a wait begun in this frame is not over.
    scratch_.swap(frameWaits_);
    frameWaits_.clear();
    for (TaskSlot* slot : scratch_) {
        if (slot->finished) {
            slot->queued = false;
            release(*slot);
        } else if (slot->waitFrame >= frame) {
            frameWaits_.push_back(slot);
        } else {
            due_.push_back({0, 0, 0, slot->waitFrame, slot->order, slot, slot->handle.address()});
        }
    }
    scratch_.clear();

    // Timed waits: the buckets passed since the last frame are over (up to an exact test); the bucket of now is
    // looked at entry by entry.
    const double near = now + 1e-12 * (1 + std::abs(now));
    candidates_.clear();
    const double nowBucket = std::floor(near * kBucketsPerSecond);
    const std::int64_t last = nowBucket >= static_cast<double>(cursor_ + kBuckets - 1)
                                  ? cursor_ + kBuckets - 1
                                  : std::max(cursor_, static_cast<std::int64_t>(nowBucket));
    for (std::int64_t b = cursor_; b <= last; ++b) {
        auto& bucket = wheel_[static_cast<std::size_t>(b & (kBuckets - 1))];
        if (bucket.empty()) {
            continue;
        }
        if (static_cast<double>(b) < nowBucket) {
            candidates_.insert(candidates_.end(), bucket.begin(), bucket.end());
            bucket.clear();
            spare_.push_back(std::move(bucket));
        } else {
            std::erase_if(bucket, [&](const Timed& t) {
                if (t.due <= near) {
                    candidates_.push_back(t);
                    return true;
                }
                return false;
            });
        }
    }
    cursor_ = last;
    while (!later_.empty() && later_.front().due <= near) {
        std::pop_heap(later_.begin(), later_.end(), later);
        candidates_.push_back(later_.back());
        later_.pop_back();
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
    for (const Timed& entry : candidates_) {
        consider(entry, frame);
    }

    // Those due resume in start order.
    sortDue();

    // A slot resumed here may stop others still in the list: they stay held (queued) until their turn.
    // The slots and frames are scattered over the pool: ask for the ones a few places ahead early.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < due_.size(); ++i) {
        if (i + kAhead < due_.size()) {
            __builtin_prefetch(due_[i + kAhead].slot);
            __builtin_prefetch(due_[i + kAhead].frame);
        }
        TaskSlot* slot = due_[i].slot;
        slot->queued = false;
        if (slot->inTimedQueue) {
            slot->inTimedQueue = false;
            if (slot->finished) {
                --stale_;
            }
        }
        if (slot->finished) {
            release(*slot);
        } else if (!slot->running) {
            resume(*slot);
        }
    }
    due_.clear();
}

} // namespace errands
