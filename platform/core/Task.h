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
    std::uint64_t order = 0;     // start order: sequences due in the same frame resume in this order
    Wait wait = Wait::None;
    bool running = false;
    bool finished = false; // done or stopped; the slot is freed once no queue holds it
    bool queued = false;   // held by one of the scheduler's lists (timed, next frame, due now)
    bool inTimedQueue = false;

    Component* owner = nullptr;
    std::size_t index = 0; // in the scheduler's list of slots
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
    // A copy of what the exact test needs travels with the entry, so the slot itself is read only when it resumes.
    struct Timed {
        double due; // about when the wait ends; the exact test is Time::hasElapsed
        double begin;
        double seconds;
        std::uint64_t waitFrame;
        std::uint64_t order;
        TaskSlot* slot;
        void* frame; // the slot's coroutine frame, asked for ahead of its resume
    };
    // Timed waits sit in a wheel of buckets of 1/256 s of game time covering the next 16 s; later ones wait in a
    // heap until the wheel reaches them. A frame looks only at the buckets it passes.
    static constexpr std::int64_t kBuckets = 4096;
    static constexpr double kBucketsPerSecond = 256;
    static bool later(const Timed& a, const Timed& b) { return a.due > b.due; }

    void resume(TaskSlot& slot);
    // Files a suspended slot under its wait.
    void enqueue(TaskSlot& slot);
    void enqueueTimed(const Timed& entry);
    // A timed entry taken out of the queue whose time has about come: due now, or back in the queue. A stopped
    // slot's entry is seen to when it comes due.
    void consider(const Timed& entry, std::uint64_t frame);
    // Frees a finished slot that nothing refers to any more.
    void release(TaskSlot& slot);
    void dropStale();
    // Puts due_ in start order.
    void sortDue();

    const Time& time_;
    std::vector<TaskSlot*> slots_; // owned; freed in release()
    std::vector<std::vector<Timed>> wheel_ = std::vector<std::vector<Timed>>(kBuckets);
    std::vector<std::vector<Timed>> spare_; // emptied buckets' storage, the most recent last
    std::int64_t cursor_ = 0;               // the bucket of the last pass's time; earlier ones are empty
    std::vector<Timed> later_;              // heap of the waits beyond the wheel
    std::size_t timedCount_ = 0;
    std::vector<TaskSlot*> frameWaits_;
    std::vector<TaskSlot*> scratch_;
    std::vector<Timed> candidates_;
    std::vector<Timed> due_;
    std::vector<Timed> sortScratch_;
    std::uint64_t nextOrder_ = 0;
    std::size_t live_ = 0;
    std::size_t stale_ = 0; // stopped slots still in the timed queue
};

} // namespace errands
