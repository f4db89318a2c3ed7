#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"

#include "platform/core/AssetReader.h"

#include <algorithm>

namespace errands {

namespace {

constexpr std::string_view kAnyStateName = "any";

std::string stateList(const AnimatorController::Layer& layer) {
    std::string out;
    for (const auto& s : layer.states) {
        out += (out.empty() ? "" : ", ") + s.name;
    }
    return out;
}

EventArg readEventArg(const AssetReader& r) {
    const Json& j = r.json();
    if (j.is_boolean()) {
        return j.get<bool>();
    }
    if (j.is_number_integer()) {
        std::int32_t v = 0;
        FieldCodec<std::int32_t>::read(j, v, r.context());
        return v;
    }
    if (j.is_number()) {
        return j.get<float>();
    }
    if (j.is_string()) {
        return j.get<std::string>();
    }
    r.fail("a clip event's argument is a bool, a number or a string, got " + jsonKind(j));
}

AnimatorController::State readState(const AssetReader& r) {
    r.expectObject({"name", "duration", "loop", "events"});
    AnimatorController::State s;
    s.name = r.string("name");
    if (s.name.empty() || s.name == kAnyStateName) {
        r.at("name").fail(inQuotes(s.name) + " cannot name a state");
    }
    s.duration = r.number("duration", 0);
    s.loop = r.boolean("loop", false);
    if (s.duration < 0 || (s.loop && s.duration <= 0)) {
        (r.has("duration") ? r.at("duration") : r)
            .fail(s.loop ? "a looping clip needs a positive duration" : "a duration cannot be negative");
    }
    if (r.has("events")) {
        AssetReader events = r.at("events");
        events.expectArray();
        for (std::size_t i = 0; i < events.size(); ++i) {
            AssetReader er = events.at(i);
            er.expectObject({"time", "op", "arg"});
            AnimatorController::ClipEvent e;
            e.time = er.number("time");
            if (e.time < 0 || e.time > s.duration) {
                er.at("time").fail("the clip lasts " + formatNumber(s.duration) + " s; an event cannot be at " +
                                   formatNumber(e.time) + " s");
            }
            e.op = er.string("op");
            if (er.has("arg")) {
                e.arg = readEventArg(er.at("arg"));
            }
            s.events.push_back(std::move(e));
        }
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    return s;
}

int requireState(const AnimatorController::Layer& layer, const AssetReader& r) {
    const std::string name = r.string();
    const int index = layer.findState(name);
    if (index < 0) {
        r.fail("unknown state " + inQuotes(name) + " (the layer has " + stateList(layer) + ")");
    }
    return index;
}

AnimatorController::Transition readTransition(const AnimatorController& c, const AnimatorController::Layer& layer,
                                              const AssetReader& r) {
    r.expectObject({"from", "to", "when", "atEnd"});
    AnimatorController::Transition t;
    AssetReader from = r.at("from");
    t.from = from.string() == kAnyStateName ? AnimatorController::kAnyState : requireState(layer, from);
    t.to = requireState(layer, r.at("to"));
    t.atEnd = r.boolean("atEnd", false);
    if (r.has("when")) {
        AssetReader when = r.at("when");
        if (!when.json().is_object()) {
            when.fail("expected {\"Parameter\": true or false, ...}, got " + jsonKind(when.json()));
        }
        for (auto it = when.json().begin(); it != when.json().end(); ++it) {
            AssetReader cr = when.at(it.key());
            const int p = c.findParameter(it.key());
            if (p < 0) {
                cr.fail("unknown parameter " + inQuotes(it.key()));
            }
            if (c.parameters[static_cast<std::size_t>(p)].kind != AnimatorController::ParameterKind::Bool) {
                cr.fail(inQuotes(it.key()) + " is a float parameter; transitions test bool parameters");
            }
            if (!it->is_boolean()) {
                cr.fail("expected true or false, got " + jsonKind(*it));
            }
            t.conditions.push_back({static_cast<std::size_t>(p), it->get<bool>()});
        }
    }
    if (t.conditions.empty() && !t.atEnd) {
        r.fail("a transition needs \"when\" conditions or \"atEnd\": true");
    }
    return t;
}

AnimatorController::Layer readLayer(const AnimatorController& c, const AssetReader& r, std::size_t index) {
    AnimatorController::Layer layer;
    layer.name = r.string("name", index == 0 ? "Base" : "Layer " + std::to_string(index));
    layer.weight = static_cast<float>(r.number("weight", index == 0 ? 1.0 : 0.0));
    if (layer.weight < 0 || layer.weight > 1) {
        r.at("weight").fail("a layer weight is between 0 and 1");
    }
    AssetReader states = r.at("states");
    states.expectArray();
    if (states.size() == 0) {
        states.fail("a layer needs at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorController::State s = readState(states.at(i));
        if (layer.findState(s.name) >= 0) {
            states.at(i).at("name").fail("a second state named " + inQuotes(s.name));
        }
        layer.states.push_back(std::move(s));
    }
    layer.defaultState = r.has("default") ? requireState(layer, r.at("default")) : 0;
    if (r.has("transitions")) {
        AssetReader transitions = r.at("transitions");
        transitions.expectArray();
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            layer.transitions.push_back(readTransition(c, layer, transitions.at(i)));
        }
    }
    return layer;
}

} // namespace

int AnimatorController::Layer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::read(const Json& j, LoadContext& ctx) {
    AssetReader r(j, ctx);
    const bool layered = r.has("layers");
    if (layered) {
        r.expectObject({"parameters", "layers"});
    } else {
        r.expectObject({"parameters", "default", "states", "transitions"});
    }
    auto c = std::make_shared<AnimatorController>();
    if (r.has("parameters")) {
        AssetReader params = r.at("parameters");
        if (!params.json().is_object()) {
            params.fail("expected {\"name\": default, ...}, got " + jsonKind(params.json()));
        }
        for (auto it = params.json().begin(); it != params.json().end(); ++it) {
            Parameter p;
            p.name = it.key();
            if (it->is_boolean()) {
                p.kind = ParameterKind::Bool;
                p.boolDefault = it->get<bool>();
            } else if (it->is_number()) {
                p.kind = ParameterKind::Float;
                p.floatDefault = it->get<float>();
            } else {
                params.at(it.key()).fail("a parameter's default is a bool or a number, got " + jsonKind(*it));
            }
            c->parameters.push_back(std::move(p));
        }
    }
    if (layered) {
        AssetReader layers = r.at("layers");
        layers.expectArray();
        if (layers.size() == 0) {
            layers.fail("a controller needs at least one layer");
        }
        for (std::size_t i = 0; i < layers.size(); ++i) {
            AssetReader lr = layers.at(i);
            lr.expectObject({"name", "weight", "default", "states", "transitions"});
            c->layers.push_back(readLayer(*c, lr, i));
        }
    } else {
        c->layers.push_back(readLayer(*c, r, 0));
    }
    return c;
}

std::shared_ptr<const AnimatorController> AssetLoader<AnimatorController>::load(const std::filesystem::path& file,
                                                                                std::string& error) {
    return loadAssetFile<AnimatorController>(file, error, &AnimatorController::read);
}

std::shared_ptr<const AnimatorController> AssetLoader<AnimatorController>::fromJson(const Json& j, LoadContext& ctx) {
    return AnimatorController::read(j, ctx);
}

} // namespace errands
