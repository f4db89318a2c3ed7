#include "platform/core/Task.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace errands {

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
    for (auto& slot : slots_) {
        if (slot->handle) {
            slot->handle.destroy();
        }
    }
}

void TaskScheduler::start(Component& owner, std::string name, Task task) {
    Task::Handle h = task.release();
    if (!h) {
        return;
    }
    auto owned = std::make_unique<TaskSlot>();
    TaskSlot& slot = *owned;
    slot.handle = h;
    slot.clock = &time_;
    slot.owner = &owner;
    slot.name = std::move(name);
    h.promise().slot = &slot;
    owner.tasks_.push_back(&slot);
    slots_.push_back(std::move(owned));
    ++live_;
    resume(slot);
}

void TaskScheduler::stop(TaskSlot& slot) {
    if (slot.finished) {
        return;
    }
    slot.finished = true;
    --live_;
    hasFinished_ = true;
    auto& list = slot.owner->tasks_;
    list.erase(std::remove(list.begin(), list.end(), &slot), list.end());
    // A task that stops itself (say, by deactivating its own object) is still on
    // the stack: its frame is freed once it has suspended, in resume().
    if (!slot.running && slot.handle) {
        slot.handle.destroy();
        slot.handle = {};
    }
}

void TaskScheduler::resume(TaskSlot& slot) {
    slot.wait = TaskSlot::Wait::None;
    slot.running = true;
    slot.handle.resume();
    slot.running = false;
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
    if (slot.finished && slot.handle) {
        slot.handle.destroy();
        slot.handle = {};
    }
}

void TaskScheduler::resumeAll() {
    resuming_ = true;
    const std::uint64_t frame = time_.frameCount();
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TaskSlot& slot = *slots_[i];
        if (slot.finished || slot.running || slot.waitFrame >= frame) {
            continue;
        }
        if (slot.wait == TaskSlot::Wait::Seconds && !time_.hasElapsed(slot.waitBegin, slot.waitSeconds)) {
            continue;
        }
        resume(slot);
    }
    resuming_ = false;
    if (hasFinished_) {
        compact();
    }
}

void TaskScheduler::compact() {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                                [](const std::unique_ptr<TaskSlot>& s) { return s->finished && !s->running; }),
                 slots_.end());
    hasFinished_ = std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return s->finished; });
}

} // namespace errands
