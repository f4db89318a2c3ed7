/*
 * Implements what components share: pooled memory, a readable name for messages, enabling, named
 * tasks and guarded hook calls. Tasks are started and stopped through the engine's task runner,
 * while the component's own list of slots shows which are running. Trigger and pointer hooks first
 * have the engine start the component if it is due, and an exception from a hook is logged instead
 * of reaching the caller.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Pool.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace errands {

std::string readableTypeName(const char* mangled) {
    int status = 0;
    // The returned buffer comes from malloc, hence free(), which also accepts the null of a failed
    // call. "N7errands11AudioSourceE" ends up as "AudioSource".
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Our own types read better without the namespace.
    const std::string ns = "errands::";
    if (out.rfind(ns, 0) == 0) {
        out.erase(0, ns.size());
    }
    return out;
}

void* Component::operator new(std::size_t size) {
    return Pool::allocateShared(Pool::components(), size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    Pool::deallocateShared(Pool::components(), p, size);
}

Component::~Component() {
    // The engine ends sequences when it disables a component; this only guards odd paths.
    while (object_ && !tasks_.empty()) {
        object_->engine().tasks().stop(*tasks_.back());
    }
}

std::string Component::identify() const {
    // Usable before the component has a type or an object: the name then comes from RTTI and the
    // path reads "?".
    return (type_ ? type_->name : readableTypeName(typeid(*this).name())) + " on " +
           inQuotes(object_ ? object_->path() : std::string("?"));
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Set before the refresh, so the engine sees the new value; on an unattached object only the
    // flag changes.
    enabled_ = enabled;
    if (object_ && object_->isAttached()) {
        engine().refreshComponent(*this);
    }
}

void Component::startTask(std::string name, Task task) {
    if (!object_ || !object_->isAttached() || !object_->activeInHierarchy()) {
        Log::warning(identify() + ": sequence " + inQuotes(name) + " not started because the object is inactive");
        return;
    }
    engine().tasks().start(*this, std::move(name), std::move(task));
}

void Component::startTask(Task task) {
    startTask(std::string(), std::move(task));
}

void Component::stopTasks(std::string_view name) {
    // Matches are collected first because stopping a task changes tasks_, which would upset a loop
    // over it.
    std::vector<TaskSlot*> matching;
    for (auto* slot : tasks_) {
        if (slot->name == name) {
            matching.push_back(slot);
        }
    }
    for (auto* slot : matching) {
        engine().tasks().stop(*slot);
    }
}

void Component::stopAllTasks() {
    // Takes the last slot afresh each round; the loop ends only because stop() removes that slot
    // from the list.
    while (!tasks_.empty()) {
        engine().tasks().stop(*tasks_.back());
    }
}

std::size_t Component::runningTaskCount(std::string_view name) const {
    std::size_t n = 0;
    for (auto* slot : tasks_) {
        n += slot->name == name ? 1 : 0;
    }
    return n;
}

void ComponentHooks::guarded(const Component& c, const char* what, void (*f)(Component&, void*), void* data) {
    try {
        f(const_cast<Component&>(c), data);
    } catch (const std::exception& e) {
        Log::error(c.identify() + ": " + what + ": " + e.what());
    } catch (...) {
        Log::error(c.identify() + ": " + what + ": unknown exception");
    }
}

// A component that became live inside a volume hears of it before the start pass: start it first.
void ComponentHooks::triggerEnter(Component& c, Collider& other) {
    // When this returns false the hook is skipped here, not kept for later.
    if (c.engine().startIfDue(c)) {
        guarded(c, "trigger enter", [&] { c.onTriggerEnter(other); });
    }
}

void ComponentHooks::triggerLeave(Component& c, Collider& other) {
    if (c.engine().startIfDue(c)) {
        guarded(c, "trigger leave", [&] { c.onTriggerLeave(other); });
    }
}

void ComponentHooks::pointerOver(Component& c) {
    if (c.engine().startIfDue(c)) {
        guarded(c, "pointer over", [&] { c.onPointerOver(); });
    }
}

} // namespace errands
