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

    Task::Handle handle;
    const Time* clock = nullptr;
    Component* owner = nullptr;
    std::string name;
    Wait wait = Wait::None;
    double waitBegin = 0; // scaled game time when the wait began
    double waitSeconds = 0;
    std::uint64_t waitFrame = 0; // frame in which the wait began
    bool running = false;
    bool finished = false; // done or stopped; the slot is dropped at the end of the pass
};

// Runs every timed sequence of the world, in start order.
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
    void resume(TaskSlot& slot);
    void finish(TaskSlot& slot);
    void compact();

    const Time& time_;
    std::vector<std::unique_ptr<TaskSlot>> slots_;
    std::size_t live_ = 0;
    bool hasFinished_ = false;
    bool resuming_ = false;
};

} // namespace errands
