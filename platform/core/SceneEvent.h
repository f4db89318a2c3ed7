#pragma once

#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace errands {

class SceneObject;

// An ordered list of calls set in the scene file, plus listeners added by code.
// invoke() runs the scene's calls first, then the code listeners, each guarded:
// a call that throws is logged and the rest still run.
class SceneEvent {
public:
    struct Call {
        Ref<SceneObject> object;  // target object (for operations of the object itself)
        Ref<Component> component; // target component, or empty for an object operation
        const OperationInfo* op = nullptr;
        EventArg arg;
        std::string opName; // for diagnostics
    };

    void invoke() const;

    // Code listeners. With an owner (an object, or any token it holds), the listener goes with its owner: it is
    // never called once the owner is gone, and is dropped from the list the next time the event is used.
    void addListener(std::function<void()> fn);
    void addListener(std::weak_ptr<void> owner, std::function<void()> fn);
    template <class C> void addListener(C* owner, void (C::*fn)()) {
        Ref<C> ref(owner);
        addListener(static_cast<const Object*>(owner)->lifeToken(), [ref, fn] {
            if (C* c = ref.get()) {
                (c->*fn)();
            }
        });
    }
    // Removes every listener added by code; the calls set in the scene stay.
    void removeAllListeners() { listeners_.clear(); }

    // Listeners whose owner (if they have one) is still there.
    std::size_t listenerCount() const;
    const std::vector<Call>& calls() const { return calls_; }
    bool empty() const { return calls_.empty() && listenerCount() == 0; }
    void addCall(Call call) { calls_.push_back(std::move(call)); }

    // The operations a scene event may call on a scene object itself ("SetActive").
    static const std::vector<OperationInfo>& objectOperations();

private:
    friend struct FieldCodec<SceneEvent>;
    struct Listener {
        std::weak_ptr<void> owner;
        bool hasOwner = false;
        std::function<void()> fn;
    };
    // Drops the listeners whose owner is gone.
    void dropOrphans() const;

    std::vector<Call> calls_;
    // Mutable: invoking an event also forgets listeners whose owner has gone.
    mutable std::vector<Listener> listeners_;
};

// A scene event is written as an array of calls:
//   [{"target": "Canvas/Panel", "component": "GameManager", "op": "LevelComplete", "arg": 2.0},
//    {"target": "Steps/Intro", "op": "SetActive", "arg": true}]
// "arg" is a bool, a number, a string (also an enum value's name), {"enum": name},
// {"object": path} or {"object": path, "component": Type}.
template <> struct FieldCodec<SceneEvent> {
    static const char* typeName() { return "scene event"; }
    static void read(const Json& j, SceneEvent& out, LoadContext& ctx);
    static void copy(const SceneEvent& s, SceneEvent& d, const Remap& remap);
};

} // namespace errands
