#pragma once

#include "platform/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace errands {

class Collider;
class Engine;
class SceneObject;
class Task;
class TypeInfo;
struct TaskSlot;

// Base of every component. Components are plain classes with public fields
// that scene files fill; the engine calls the hooks below in one fixed order
// (see Engine.h for the whole lifecycle).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Components come from a pool of their own: the ones made one after another sit side by side, so the update
    // pass reads them in memory order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        // Not the sized form: clang leaves sized deallocation off unless asked (-fsized-deallocation).
        ::operator delete(p, align);
    }

    SceneObject& object() const { return *object_; }
    // Kept on the component itself: an update reads the clock without going through its object.
    Engine& engine() const { return *engine_; }
    const TypeInfo& type() const { return *type_; }
    // "Type on Root/Child", for diagnostics.
    std::string identify() const;

    // The component's own switch, separate from its object's active state.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy: the component is live and receives updates.
    bool isActiveAndEnabled() const { return live_; }

    // Timed sequences. The task runs at once up to its first wait. A name lets
    // stopTasks find it; starting never stops an earlier one of the same name.
    // Sequences run while the object is active in the hierarchy (the component's own
    // enabled flag does not stop them) and all end when it is deactivated or destroyed.
    // On an inactive object the task is not started (logged as a warning).
    void startTask(std::string name, Task task);
    void startTask(Task task);
    void stopTasks(std::string_view name);
    void stopAllTasks();
    std::size_t runningTaskCount(std::string_view name) const;
    std::size_t runningTaskCount() const { return tasks_.size(); }

protected:
    // Once, when the component is created (also on an inactive object).
    virtual void awake() {}
    // Whenever it becomes live (enabled on an object active in the hierarchy).
    virtual void onEnable() {}
    // Once, just before its first frame update.
    virtual void start() {}
    // Every frame while live. Only components whose class overrides it are in the update pass.
    virtual void update() {}
    // Whenever it stops being live; its timed sequences end right after.
    virtual void onDisable() {}
    // Once, when its object is freed (after onDisable).
    virtual void onDestroy() {}
    // A collider entered / left a trigger volume on this object (delivered after the physics step).
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onTriggerLeave(Collider& other) { (void)other; }
    // Every frame while the pointer is over a collider of this object.
    virtual void onPointerOver() {}

private:
    friend class Engine;
    friend class SceneLoader;
    friend class SceneObject;
    friend class TaskScheduler;
    friend class TypeRegistry;
    friend class ComponentHooks;

    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    std::int32_t updateIndex_ = -1;
    std::vector<TaskSlot*> tasks_;
};

// Engine-side entry points into a component's hooks. Each one catches what the
// hook throws and logs it with the component's type and object path, so no
// exception escapes a frame.
class ComponentHooks {
public:
    static void triggerEnter(Component& c, Collider& other);
    static void triggerLeave(Component& c, Collider& other);
    static void pointerOver(Component& c);
    // Whether T (or a base between it and Component) overrides update(). Unknown (a final class, a private
    // override) counts as yes.
    template <class T> static constexpr bool overridesUpdate();
    // Runs f, logging any exception as "<Type on path>: <what>: <message>".
    static void guarded(const Component& c, const char* what, void (*f)(Component&, void*), void* data);
    template <class F> static void guarded(Component& c, const char* what, F&& f) {
        guarded(
            c, what, [](Component&, void* d) { (*static_cast<F*>(d))(); }, &f);
    }
};

namespace detail {
template <class T> struct UpdateProbe : T {
    template <class U = UpdateProbe> static constexpr bool overrides() {
        if constexpr (requires { &U::update; }) {
            return !std::is_same_v<decltype(&U::update), void (Component::*)()>;
        } else {
            return true;
        }
    }
};
} // namespace detail

template <class T> constexpr bool ComponentHooks::overridesUpdate() {
    if constexpr (std::is_final_v<T>) {
        return true;
    } else {
        return detail::UpdateProbe<T>::overrides();
    }
}

} // namespace errands
