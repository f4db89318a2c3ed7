#include "platform/animation/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {

using Kind = AnimatorController::ParameterKind;

const char* kindName(Kind kind) {
    return kind == Kind::Bool ? "bool" : "float";
}

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

std::string argText(const EventArg& arg) {
    if (const auto* b = std::get_if<bool>(&arg)) {
        return *b ? "true" : "false";
    }
    if (const auto* i = std::get_if<std::int32_t>(&arg)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&arg)) {
        return std::to_string(*f);
    }
    if (const auto* s = std::get_if<std::string>(&arg)) {
        return inQuotes(*s);
    }
    return "";
}

// The overload of `type` that takes the event's constant argument, with the argument converted for it.
const OperationInfo* matchOperation(const TypeInfo& type, const AnimatorController::ClipEvent& e, EventArg& arg) {
    const auto overloads = type.overloads(e.op);
    auto pick = [&](ArgKind kind) -> const OperationInfo* {
        for (const auto* o : overloads) {
            if (o->arg == kind) {
                return o;
            }
        }
        return nullptr;
    };
    arg = e.arg;
    if (std::holds_alternative<std::monostate>(e.arg)) {
        return pick(ArgKind::None);
    }
    if (std::holds_alternative<bool>(e.arg)) {
        return pick(ArgKind::Bool);
    }
    if (const auto* i = std::get_if<std::int32_t>(&e.arg)) {
        if (const auto* o = pick(ArgKind::Int)) {
            return o;
        }
        if (const auto* o = pick(ArgKind::Float)) {
            arg = static_cast<float>(*i);
            return o;
        }
        if (const auto* o = pick(ArgKind::Enum); o && o->enumType && o->enumType->nameOf(*i)) {
            arg = EnumValue{o->enumType, *i};
            return o;
        }
        return nullptr;
    }
    if (std::holds_alternative<float>(e.arg)) {
        return pick(ArgKind::Float);
    }
    if (const auto* s = std::get_if<std::string>(&e.arg)) {
        if (const auto* o = pick(ArgKind::String)) {
            return o;
        }
        if (const auto* o = pick(ArgKind::Enum); o && o->enumType) {
            if (const int* v = o->enumType->valueOf(*s)) {
                arg = EnumValue{o->enumType, *v};
                return o;
            }
        }
    }
    return nullptr;
}

} // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller_).op("Play", &Animator::playOp);
}

void Animator::awake() {
    if (bound_.get() != controller_.get() || layers_.empty()) {
        bind();
    }
}

void Animator::setController(Asset<AnimatorController> controller) {
    controller_ = std::move(controller);
    bind();
}

void Animator::bind() {
    ++generation_;
    bound_ = controller_;
    values_.clear();
    layers_.clear();
    const AnimatorController* c = bound_.get();
    if (!c) {
        return;
    }
    for (const auto& p : c->parameters) {
        values_.push_back({p.boolDefault, p.floatDefault});
    }
    for (const auto& l : c->layers) {
        LayerState s;
        s.weight = l.weight;
        s.state = l.defaultState;
        layers_.push_back(s);
    }
}

// ---------------------------------------------------------------- parameters

const AnimatorController::Parameter* Animator::parameter(std::string_view name, Kind kind, std::size_t& index) const {
    const AnimatorController* c = bound_.get();
    const int i = c ? c->findParameter(name) : -1;
    if (i < 0) {
        Log::warning(Component::identify() + ": no animator parameter " + inQuotes(name) +
                     (c ? "" : " (the animator has no controller)"));
        return nullptr;
    }
    const auto& p = c->parameters[static_cast<std::size_t>(i)];
    if (p.kind != kind) {
        Log::warning(Component::identify() + ": animator parameter " + inQuotes(name) + " is a " + kindName(p.kind) +
                     ", not a " + kindName(kind));
        return nullptr;
    }
    index = static_cast<std::size_t>(i);
    return &p;
}

void Animator::setBool(std::string_view name, bool value) {
    std::size_t i = 0;
    if (parameter(name, Kind::Bool, i) && enabled()) {
        values_[i].boolValue = value;
    }
}

bool Animator::getBool(std::string_view name) const {
    std::size_t i = 0;
    return parameter(name, Kind::Bool, i) ? values_[i].boolValue : false;
}

void Animator::setFloat(std::string_view name, float value) {
    std::size_t i = 0;
    if (parameter(name, Kind::Float, i) && enabled()) {
        values_[i].floatValue = value;
    }
}

float Animator::getFloat(std::string_view name) const {
    std::size_t i = 0;
    return parameter(name, Kind::Float, i) ? values_[i].floatValue : 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
    return bound_ && bound_->findParameter(name) >= 0;
}

// ---------------------------------------------------------------- layers and states

bool Animator::validLayer(int layer) const {
    if (layer >= 0 && layer < layerCount()) {
        return true;
    }
    Log::warning(Component::identify() + ": no animator layer " + std::to_string(layer) +
                 (layers_.empty() ? std::string(" (the animator has no controller)")
                                  : " (it has " + std::to_string(layerCount()) + ")"));
    return false;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (validLayer(layer) && enabled()) {
        layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
    }
}

float Animator::getLayerWeight(int layer) const {
    return validLayer(layer) ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void Animator::play(std::string_view state, int layer) {
    if (!validLayer(layer)) {
        return;
    }
    const auto li = static_cast<std::size_t>(layer);
    const int s = bound_->layers[li].findState(state);
    if (s < 0) {
        Log::warning(Component::identify() + ": no animator state " + inQuotes(state) + " on layer " +
                     std::to_string(layer));
        return;
    }
    if (enabled()) {
        enter(li, s);
    }
}

const std::string& Animator::currentState(int layer) const {
    if (!validLayer(layer)) {
        return emptyString();
    }
    const auto li = static_cast<std::size_t>(layer);
    return bound_->layers[li].states[static_cast<std::size_t>(layers_[li].state)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!validLayer(layer)) {
        return 0;
    }
    const auto li = static_cast<std::size_t>(layer);
    const LayerState& ls = layers_[li];
    const auto& s = bound_->layers[li].states[static_cast<std::size_t>(ls.state)];
    if (s.duration <= 0) {
        return 1;
    }
    const double n = ls.elapsed / s.duration;
    return static_cast<float>(s.loop ? n : std::min(n, 1.0));
}

void Animator::enter(std::size_t layer, int state) {
    LayerState& ls = layers_[layer];
    ls.state = state;
    ls.elapsed = 0;
    ls.fresh = true;
    ++ls.entries;
}

// ---------------------------------------------------------------- frame

void Animator::update() {
    if (bound_.get() != controller_.get()) {
        bind();
    }
    if (layers_.empty()) {
        return;
    }
    const double dt = engine().time().scaledDelta();
    const std::uint64_t generation = generation_;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        takeTransition(i);
        advance(i, dt);
        // A clip event may have replaced the controller or switched the animator off.
        if (generation_ != generation || !isActiveAndEnabled()) {
            return;
        }
    }
}

void Animator::takeTransition(std::size_t layer) {
    const auto& l = bound_->layers[layer];
    const LayerState& ls = layers_[layer];
    const auto& current = l.states[static_cast<std::size_t>(ls.state)];
    auto ready = [&](const AnimatorController::Transition& t) {
        if (t.atEnd && ls.elapsed < current.duration) {
            return false;
        }
        return std::all_of(t.conditions.begin(), t.conditions.end(),
                           [&](const auto& c) { return values_[c.parameter].boolValue == c.value; });
    };
    for (const auto& t : l.transitions) {
        if (t.from == AnimatorController::kAnyState && t.to != ls.state && ready(t)) {
            enter(layer, t.to);
            return;
        }
    }
    for (const auto& t : l.transitions) {
        if (t.from == ls.state && ready(t)) {
            enter(layer, t.to);
            return;
        }
    }
}

void Animator::advance(std::size_t layer, double dt) {
    // Keep the controller alive: a clip event may replace it.
    const Asset<AnimatorController> controller = bound_;
    const std::uint64_t generation = generation_;
    const std::uint64_t entries = layers_[layer].entries;
    const auto& state = controller->layers[layer].states[static_cast<std::size_t>(layers_[layer].state)];

    const double from = layers_[layer].elapsed;
    const double to = state.loop ? from + dt : std::min(from + dt, state.duration);
    // An event exactly at the start of a pass fires when the state is entered, not again on the next step.
    const bool includeFrom = layers_[layer].fresh;
    layers_[layer].fresh = false;

    auto due = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    // Fires one event at `at`; false when its handler changed the animator (the rest of the step is dropped).
    auto fire = [&](const AnimatorController::ClipEvent& e, double at) {
        layers_[layer].elapsed = at;
        fireEvent(e, state);
        return generation_ == generation && layers_[layer].entries == entries && isActiveAndEnabled();
    };

    if (state.loop) {
        // Every pass the step touches, so a long step still fires each event once per loop.
        const double d = state.duration;
        for (double pass = std::floor(from / d); pass * d <= to; pass += 1) {
            for (const auto& e : state.events) {
                const double at = pass * d + e.time;
                if (at > to) {
                    break;
                }
                if (due(at) && !fire(e, at)) {
                    return;
                }
            }
        }
    } else {
        for (const auto& e : state.events) {
            if (due(e.time) && !fire(e, e.time)) {
                return;
            }
        }
    }
    layers_[layer].elapsed = to;
}

void Animator::fireEvent(const AnimatorController::ClipEvent& event, const AnimatorController::State& state) {
    // A snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object().components()) {
        targets.emplace_back(c.get());
    }
    bool called = false;
    for (const auto& ref : targets) {
        Component* c = ref.get();
        if (!c) {
            continue;
        }
        EventArg arg;
        const OperationInfo* op = matchOperation(c->type(), event, arg);
        if (!op || !op->invoke) {
            continue;
        }
        called = true;
        ComponentHooks::guarded(*c, "clip event", [&] { op->invoke(*c, arg); });
    }
    if (!called) {
        Log::warning(Component::identify() + ": clip event " + inQuotes(event.op) + " of state " +
                     inQuotes(state.name) + ": no component of the object has the operation " + event.op + "(" +
                     argText(event.arg) + ")");
    }
}

} // namespace errands
