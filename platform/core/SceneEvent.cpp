/*
 * Reads a scene event's calls from JSON, binds each to a target and an operation overload, and
 * runs them together with the listeners added by code. Reading does the checking: the argument is
 * converted to the type the chosen overload takes, so invoke() can use it without looking at the
 * JSON again. References to targets are weak, so a target freed after loading is noticed when the
 * event runs. Copying an event for a cloned object carries the calls over and leaves the listeners
 * behind.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <set>

namespace errands {

// The list is static because each Call keeps a pointer into it. SetActive gets no invoke function
// here, which is how invoke() tells an object operation from a component's.
const std::vector<OperationInfo>& SceneEvent::objectOperations() {
    static const std::vector<OperationInfo> ops = [] {
        OperationInfo setActive;
        setActive.name = "SetActive";
        setActive.arg = ArgKind::Bool;
        return std::vector<OperationInfo>{setActive};
    }();
    return ops;
}

// Without an owner the listener stays until removeAllListeners(). hasOwner has to record this,
// since an empty weak_ptr also reads as expired and dropOrphans() would otherwise remove the
// listener.
void SceneEvent::addListener(std::function<void()> fn) {
    dropOrphans();
    listeners_.push_back({{}, false, std::move(fn)});
}

void SceneEvent::addListener(std::weak_ptr<void> owner, std::function<void()> fn) {
    // An event that outlives scenes (an engine system's) would otherwise keep one listener per scene load.
    dropOrphans();
    listeners_.push_back({std::move(owner), true, std::move(fn)});
}

void SceneEvent::dropOrphans() const {
    std::erase_if(listeners_, [](const Listener& l) { return l.hasOwner && l.owner.expired(); });
}

std::size_t SceneEvent::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const Listener& l) { return !l.hasOwner || !l.owner.expired(); }));
}

void SceneEvent::invoke() const {
    dropOrphans();
    // Copies: a call may add or remove listeners of this very event.
    const std::vector<Call> calls = calls_;
    const std::vector<Listener> listeners = listeners_;
    for (const auto& call : calls) {
        try {
            // A call put in through addCall may carry no operation; it is skipped without a
            // message.
            if (!call.op) {
                continue;
            }
            // An operation with an invoke function runs on the component; one without it is an
            // operation of the scene object and is carried out by name below.
            if (call.op->invoke) {
                Component* target = call.component.get();
                if (!target) {
                    Log::warning("scene event: the target of " + call.opName + " is missing");
                    continue;
                }
                call.op->invoke(*target, call.arg);
            } else {
                SceneObject* target = call.object.get();
                if (!target) {
                    Log::warning("scene event: the target of " + call.opName + " is missing");
                    continue;
                }
                if (call.opName == "SetActive") {
                    target->setActive(std::get<bool>(call.arg));
                }
            }
        } catch (const std::exception& e) {
            // The references are tested again for the message, because the call that threw may
            // itself have freed its target; "?" stands for both being gone.
            std::string where =
                call.component ? call.component->identify() : (call.object ? inQuotes(call.object->path()) : "?");
            Log::error("scene event: " + call.opName + " on " + where + ": " + e.what());
        }
    }
    for (const auto& l : listeners) {
        // Checked again although dropOrphans() ran at the start: a scene call or an earlier
        // listener in this same round may have freed the owner, and the copied list still holds
        // its entry.
        if (l.hasOwner && l.owner.expired()) {
            continue;
        }
        try {
            l.fn();
        } catch (const std::exception& e) {
            Log::error(std::string("scene event listener: ") + e.what());
        }
    }
}

namespace {

// Gives the first overload that takes `kind`, or nullptr. Two overloads of the same kind can't be
// told apart here, so the earlier one wins.
const OperationInfo* pick(const std::vector<const OperationInfo*>& overloads, ArgKind kind) {
    for (const auto* o : overloads) {
        if (o->arg == kind) {
            return o;
        }
    }
    return nullptr;
}

std::string signatures(const std::vector<const OperationInfo*>& overloads) {
    std::string out;
    for (const auto* o : overloads) {
        out += (out.empty() ? "" : " or ") + o->signature();
    }
    return out;
}

// Chooses the overload that fits a written argument and converts it; fails, naming the operation and what it
// takes, when none fits.
class ArgumentBinder {
public:
    ArgumentBinder(const std::vector<const OperationInfo*>& overloads, SceneEvent::Call& call, LoadContext& ctx)
        : overloads_(overloads), call_(call), ctx_(ctx) {}

    // Sorts the argument by its JSON kind. Integers are tested before numbers because is_number()
    // is true for them too: 2 goes to bindInteger, while 2.0 needs a Float overload and does not
    // fall back to Int.
    void bind(const Json* arg) {
        if (!arg) {
            need(ArgKind::None, "no argument");
            return;
        }
        const Json& j = *arg;
        if (j.is_boolean()) {
            need(ArgKind::Bool, "a bool");
            call_.arg = j.get<bool>();
        } else if (j.is_number_integer()) {
            bindInteger(j);
        } else if (j.is_number()) {
            need(ArgKind::Float, "a number");
            call_.arg = j.get<float>();
        } else if (j.is_string()) {
            bindString(j.get<std::string>());
        } else if (j.is_null()) {
            bindNull();
        } else if (j.is_object()) {
            bindObject(j);
        } else {
            fail(jsonKind(j));
        }
    }

private:
    // Whether an overload takes that kind of argument (it is then the call's operation).
    bool take(ArgKind kind) { return (call_.op = pick(overloads_, kind)) != nullptr; }
    // For JSON kinds that fit just one kind of parameter; `got` is the wording for the error when
    // no overload takes it.
    void need(ArgKind kind, const std::string& got) {
        if (!take(kind)) {
            fail(got);
        }
    }
    [[noreturn]] void fail(const std::string& got) const {
        ctx_.fail("operation " + inQuotes(call_.opName) + " takes " + signatures(overloads_) + "; got " + got);
    }
    std::string enumName() const { return call_.op->enumType ? call_.op->enumType->name : "the enumeration"; }

    // Expects take(ArgKind::Enum) to have succeeded, as it reads call_.op. An operation without an
    // enumType rejects each name, since there is nothing to look it up in.
    void enumFromName(const std::string& name) {
        const int* v = call_.op->enumType ? call_.op->enumType->valueOf(name) : nullptr;
        if (!v) {
            ctx_.fail(inQuotes(name) + " is not a value of " + enumName());
        }
        call_.arg = EnumValue{call_.op->enumType, *v};
    }

    // The order of the tests is the preference: Int, then Float, then Enum. With overloads for
    // Float and Enum, an argument of 1 becomes 1.0f; {"enum": name} is the way to reach the Enum
    // one. For an enum the number must belong to one of its named values.
    void bindInteger(const Json& j) {
        if (take(ArgKind::Int)) {
            std::int32_t v = 0;
            FieldCodec<std::int32_t>::read(j, v, ctx_);
            call_.arg = v;
        } else if (take(ArgKind::Float)) {
            call_.arg = j.get<float>();
        } else if (take(ArgKind::Enum)) {
            int v = j.get<int>();
            if (!call_.op->enumType || !call_.op->enumType->nameOf(v)) {
                ctx_.fail(std::to_string(v) + " is not a value of " + enumName());
            }
            call_.arg = EnumValue{call_.op->enumType, v};
        } else {
            fail("an integer");
        }
    }

    // A String overload takes the text even when it is also the name of an enum value; writing
    // {"enum": name} picks the Enum overload in that case.
    void bindString(const std::string& text) {
        if (take(ArgKind::String)) {
            call_.arg = text;
        } else if (take(ArgKind::Enum)) {
            enumFromName(text);
        } else {
            fail("a string");
        }
    }

    // Null binds as an empty reference, to a scene object if an overload takes one and otherwise
    // to a component.
    void bindNull() {
        if (take(ArgKind::Object)) {
            call_.arg = Ref<SceneObject>();
        } else if (take(ArgKind::Component)) {
            call_.arg = Ref<Component>();
        } else {
            fail("null");
        }
    }

    // {"enum": name}, or {"object": path} or {"object": path, "component": Type}.
    void bindObject(const Json& j) {
        if (auto e = j.find("enum"); e != j.end()) {
            if (!take(ArgKind::Enum) || !e->is_string()) {
                fail("an enum value");
            }
            enumFromName(e->get<std::string>());
            return;
        }
        auto o = j.find("object");
        if (o == j.end() || !o->is_string()) {
            ctx_.fail("an object argument is {\"object\": path} or {\"object\": path, \"component\": Type}");
        }
        // The path goes through the same resolver as the call's target, so a missing or ambiguous
        // object fails the load rather than the later call.
        SceneObject& target = ctx_.resolve(o->get<std::string>());
        if (auto c = j.find("component"); c != j.end()) {
            bindComponent(target, *c);
        } else if (take(ArgKind::Object)) {
            call_.arg = Ref<SceneObject>(&target);
        } else {
            fail("a scene object");
        }
    }

    void bindComponent(SceneObject& target, const Json& typeName) {
        if (!take(ArgKind::Component) || !typeName.is_string()) {
            fail("a component");
        }
        const TypeInfo* type = TypeRegistry::global().find(typeName.get<std::string>());
        if (!type) {
            ctx_.fail("unknown component type " + inQuotes(typeName.get<std::string>()));
        }
        Component* comp = target.findComponent(*type);
        if (!comp) {
            ctx_.fail("object " + inQuotes(target.path()) + " has no " + type->name);
        }
        // take() matched on the kind alone, so the component's type is checked here. An operation
        // with no componentType accepts a component of any type.
        if (call_.op->componentType && !call_.op->componentType->isInstance(*comp)) {
            fail("a " + type->name);
        }
        call_.arg = Ref<Component>(comp);
    }

    // The three references are borrowed, so a binder must not outlive the bindArgument call that
    // makes it.
    const std::vector<const OperationInfo*>& overloads_;
    SceneEvent::Call& call_;
    LoadContext& ctx_;
};

void bindArgument(const Json* arg, const std::vector<const OperationInfo*>& overloads, SceneEvent::Call& call,
                  LoadContext& ctx) {
    ArgumentBinder(overloads, call, ctx).bind(arg);
}

} // namespace

// Replaces the scene calls and leaves listeners added by code alone; null gives an event with no
// calls. An error in a later call leaves the earlier ones in `out`, as each is added once it is
// complete.
void FieldCodec<SceneEvent>::read(const Json& j, SceneEvent& out, LoadContext& ctx) {
    out.calls_.clear();
    if (j.is_null()) {
        return;
    }
    if (!j.is_array()) {
        ctx.fail("a scene event is an array of calls, got " + jsonKind(j));
    }
    static const std::set<std::string> keys = {"target", "component", "op", "arg"};
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& cj = j[i];
        // Puts the call's position, counted from 0, in front of the message: the second call in
        // the array is "call #1".
        auto failCall = [&](const std::string& what) { ctx.fail("call #" + std::to_string(i) + ": " + what); };
        if (!cj.is_object()) {
            failCall("expected {\"target\", \"op\", ...}, got " + jsonKind(cj));
        }
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (!keys.count(it.key())) {
                failCall("unknown key " + inQuotes(it.key()));
            }
        }
        // contains() has to come first in each pair, because operator[] on a const JSON object
        // requires the key to exist.
        if (!cj.contains("target") || !cj["target"].is_string() || !cj.contains("op") || !cj["op"].is_string()) {
            failCall("a call needs \"target\" and \"op\" strings");
        }
        SceneEvent::Call call;
        SceneObject& target = ctx.resolve(cj["target"].get<std::string>());
        // Set for component calls too, which lets invoke() name the object in an error after the
        // component is gone.
        call.object = Ref<SceneObject>(&target);
        call.opName = cj["op"].get<std::string>();
        std::vector<const OperationInfo*> overloads;
        if (auto c = cj.find("component"); c != cj.end()) {
            if (!c->is_string()) {
                failCall("\"component\" must be a type name");
            }
            const TypeInfo* type = TypeRegistry::global().find(c->get<std::string>());
            if (!type) {
                failCall("unknown component type " + inQuotes(c->get<std::string>()));
            }
            Component* comp = target.findComponent(*type);
            if (!comp) {
                failCall("object " + inQuotes(target.path()) + " has no " + type->name);
            }
            call.component = Ref<Component>(comp);
            // Lookup by name can give several overloads; which one the call uses is settled in
            // bindArgument, from the kind of the argument.
            overloads = type->overloads(call.opName);
            if (overloads.empty()) {
                failCall(type->name + " has no operation " + inQuotes(call.opName));
            }
        } else {
            for (const auto& o : SceneEvent::objectOperations()) {
                if (o.name == call.opName) {
                    overloads.push_back(&o);
                }
            }
            if (overloads.empty()) {
                failCall("unknown object operation \"" + call.opName +
                         "\" (name the \"component\" to call one of its operations)");
            }
        }
        // A missing "arg" and "arg": null are different: the first needs an overload without an
        // argument, the second becomes an empty reference.
        const Json* arg = cj.contains("arg") ? &cj["arg"] : nullptr;
        bindArgument(arg, overloads, call, ctx);
        out.calls_.push_back(std::move(call));
    }
}

// Copies each call whole and then passes its references through `remap`: the target object, the
// target component and, when the argument is itself a reference, that one too. A reference left
// out here would keep the copy tied to the original's objects. The op pointer is shared by both
// events.
void FieldCodec<SceneEvent>::copy(const SceneEvent& s, SceneEvent& d, const Remap& remap) {
    d.calls_.clear();
    for (const auto& call : s.calls_) {
        SceneEvent::Call c = call;
        c.object = remap.apply(call.object);
        c.component = remap.apply(call.component);
        if (auto* o = std::get_if<Ref<SceneObject>>(&c.arg)) {
            *o = remap.apply(*o);
        } else if (auto* r = std::get_if<Ref<Component>>(&c.arg)) {
            *r = remap.apply(*r);
        }
        d.calls_.push_back(std::move(c));
    }
    // Listeners added by code belong to the original.
}

} // namespace errands
