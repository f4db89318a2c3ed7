#pragma once

#include "platform/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace errands {

class Component;
class Time;
struct TaskSlot;

// A timed sequence: a coroutine owned by a component and resumed once per frame
// by the engine. Write it as a member function returning Task and start it with
// Component::startTask. Inside, `co_await waitSeconds(t)` or `co_await nextFrame()`.
class Task {
public:
    struct promise_type {
        TaskSlot* slot = nullptr;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Suspended until the scheduler owns it; startTask then runs it to its first wait.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from the sequences' pool, next to the other sequences' frames.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// Waits `seconds` of scaled game time. A wait begun in frame k is first counted in frame k + 1 and ends on the
// first frame at which at least that much scaled time has passed (so 0 means the next frame).
class WaitSeconds {
public:
    explicit WaitSeconds(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    float seconds_;
};

// Waits until the next frame's resume pass.
class NextFrame {
public:
    NextFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) {
    return WaitSeconds(seconds);
}
inline NextFrame nextFrame() {
    return NextFrame();
}

struct TaskSlot {
    enum class Wait { None, Frame, Seconds };

    // What a frame's pass reads first, in one cache line.
    Task::Handle handle;
    const Time* clock = nullptr;
    double waitBegin = 0; // scaled game time when the wait began
    double waitSeconds = 0;
    std::uint64_t waitFrame = 0; // frame in which the wait began
    std::uint32_t rank = 0;      // place in start order: sequences due in the same frame resume by rank
    Wait wait = Wait::None;
    bool running = false;
    bool finished = false; // done or stopped; the slot is freed once no queue holds it
    bool queued = false;   // held by one of the scheduler's lists (timed, next frame)
    bool inTimedQueue = false;

    Component* owner = nullptr;
    std::string name;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

// Runs every timed sequence of the world. Sequences waiting on time are kept ordered by when they fall due, so a
// frame looks only at those; the ones due in a frame resume in start order.
class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time) : time_(time) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Registers the task on `owner` and runs it to its first wait.
    void start(Component& owner, std::string name, Task task);
    // Ends a task; one that is running right now is ended as soon as it next suspends.
    void stop(TaskSlot& slot);
    // Resumes every task whose wait is over; tasks started during the pass wait for the next frame.
    void resumeAll();

    std::size_t size() const { return live_; }
    const Time& time() const { return time_; }

private:
    // A timed wait's entry: about when it ends and whose it is. The exact test (Time::hasElapsed) reads the slot,
    // which is read to resume it anyway.
    struct Timed {
        double due;
        std::uint32_t rank;
    };
    // The slots by rank, with their coroutine frames, so both can be asked for ahead of a resume.
    struct Ranked {
        TaskSlot* slot;
        void* frame;
    };
    // Timed waits sit in a wheel of buckets of 1/256 s of game time covering the next 16 s; later ones wait in a
    // heap until the wheel reaches them. A frame looks only at the buckets it passes. A bucket is a chain of
    // chunks of entries from one shared store, so filing a wait is a write at the end of its bucket's last chunk,
    // and an emptied bucket's chunks go to the next bucket that fills up, still in the cache.
    static constexpr std::int64_t kBuckets = 4096;
    static constexpr double kBucketsPerSecond = 256;
    static constexpr std::uint32_t kChunk = 32; // entries per chunk
    static constexpr std::uint32_t kNoChunk = 0xffffffff;
    struct Bucket {
        std::uint32_t head = kNoChunk;
        std::uint32_t tail = kNoChunk;
        std::uint32_t fill = kChunk; // entries in the last chunk (an empty bucket has none with room)
    };
    static bool later(const Timed& a, const Timed& b) { return a.due > b.due; }

    // Calls f on every entry of a bucket, then gives its chunks back and leaves it empty.
    template <class F> void drain(Bucket& bucket, F&& f);
    // Files every entry again for which keep is true, dropping the others.
    template <class Keep> void filter(Bucket& bucket, Keep&& keep);
    void resume(TaskSlot& slot);
    // Files a suspended slot under its wait.
    void enqueue(TaskSlot& slot);
    void enqueueTimed(const Timed& entry);
    // Files an entry into a new chunk or the heap of later waits.
    void enqueueTimedSlow(const Timed& entry);
    // Frees a finished slot that nothing refers to any more.
    void release(TaskSlot& slot);
    void dropStale();
    // Gives the live slots ranks 0, 1, 2, ... again, in the same order, once freed slots leave many gaps.
    void compactRanks();
    // Takes the ranks of the timed waits that have about come due (the exact test comes at their turn).
    void collectTimed(double now);
    void markDue(std::uint32_t rank);
    // Puts due_ in rank order.
    void sortDue();
    // The due slot of `rank`, in its turn: resumed, freed, or (not quite due) filed again.
    void runDue(std::uint32_t rank, std::uint64_t frame);

    const Time& time_;
    std::vector<Ranked> ranked_; // owned slots by rank; freed ones leave a null gap until compactRanks
    std::size_t gaps_ = 0;
    std::vector<Bucket> wheel_ = std::vector<Bucket>(kBuckets);
    std::vector<Timed> store_;              // the chunks, kChunk entries each
    std::vector<std::uint32_t> nextChunk_;  // the chain of chunks of a bucket
    std::vector<std::uint32_t> freeChunks_; // the most recently emptied last
    std::vector<Timed> kept_;               // a bucket's entries while it is filtered
    std::int64_t cursor_ = 0;               // the bucket of the last pass's time; earlier ones are empty
    std::vector<Timed> later_;              // heap of the waits beyond the wheel
    std::size_t timedCount_ = 0;
    std::vector<TaskSlot*> frameWaits_;
    std::vector<TaskSlot*> scratch_;
    static constexpr std::size_t kFewDue = 64;
    std::vector<std::uint32_t> due_; // ranks due in this pass (while marking, the first kFewDue of them)
    std::size_t dueCount_ = 0;
    std::vector<std::uint64_t> bits_; // the same ranks as a bitmap over all ranks (zero between passes)
    std::size_t lowWord_ = 0;         // the span of bits_ this pass has marked
    std::size_t highWord_ = 0;
    std::size_t live_ = 0;
    std::size_t stale_ = 0; // stopped slots still in the timed queue
};

} // namespace errands
