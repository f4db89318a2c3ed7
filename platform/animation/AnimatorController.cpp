/*
 * Reads a controller from JSON into parameters, layers, states and transitions, turning the state
 * and parameter names they refer to into indices and loading the clips. The order matters:
 * parameters come before layers, and a layer's states before its default and transitions, because
 * the later parts look names up in the earlier ones. Mistakes are reported through fail() on the
 * reader of the JSON concerned, and the code after such a call relies on it not returning. The
 * limits enforced here are what the animator later depends on when it divides by durations,
 * indexes arrays and walks events in order.
 */
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"

#include "platform/core/AssetReader.h"

#include <algorithm>
#include <filesystem>

namespace errands {

namespace {

// Reserved for the "from" of a transition; readState() refuses it as a state name, so the two
// cannot be confused.
constexpr std::string_view kAnyStateName = "any";

// Joins the names as in "Idle, Walk", so that an unknown state is reported along with the valid
// ones.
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
    // Tested before the general number case, which an integer would pass as well. Kept as an
    // integer, 2 can still match an Int, Float or Enum operation when the event fires, while 2.5
    // fits only Float.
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

// A clip by name (from the engine's assets, or beside the controller's own file) or inline.
Asset<AnimationClip> readClip(const AssetReader& r) {
    LoadContext& ctx = r.context();
    if (r.json().is_object()) {
        return Asset<AnimationClip>("<inline>", AnimationClip::read(r.json(), ctx));
    }
    const std::string name = r.string();
    std::string error;
    // With an engine, the name goes to its own asset library; the path-based lookup below is for
    // controllers read without one.
    if (ctx.hasEngine()) {
        Asset<AnimationClip> clip = assetsOf(ctx.engine()).find<AnimationClip>(name, &error);
        if (!clip) {
            r.fail(error);
        }
        return clip;
    }
    // A controller read from assets/animators/<name>.json finds its clips in assets/clips, and the clips of a
    // model ("people/Clips.glb#Walk") in the model, read through a library of its own over the same assets.
    if (name.find('#') != std::string::npos) {
        AssetLibrary assets(std::filesystem::path(ctx.file()).parent_path().parent_path());
        Asset<AnimationClip> clip = assets.find<AnimationClip>(name, &error);
        if (!clip) {
            r.fail(error);
        }
        return clip;
    }
    // Going up twice from assets/animators/Hero.json gives assets, to which the clip folder, the
    // name and the extension are added.
    const std::filesystem::path file = std::filesystem::path(ctx.file()).parent_path().parent_path() /
                                       AssetLoader<AnimationClip>::folder /
                                       (name + AssetLoader<AnimationClip>::extension);
    // The error_code form does not throw on a file system error. A file that is simply absent
    // gives the "no ..." message with the path tried, and other failures give the system's reason.
    if (std::error_code ec; !std::filesystem::exists(file, ec)) {
        r.fail(ec && ec != std::errc::no_such_file_or_directory
                   ? "cannot read " + file.string() + ": " + ec.message()
                   : std::string("no ") + AssetLoader<AnimationClip>::kind + " \"" + name + "\" (looked for " +
                         file.string() + ")");
    }
    auto data = AssetLoader<AnimationClip>::load(file, error);
    if (!data) {
        r.fail(error);
    }
    return Asset<AnimationClip>(name, data);
}

// Returns the parameter's index, which the animator uses unchecked on its own values, so both an
// unknown name and a bool parameter have to be stopped here.
int requireFloatParameter(const AnimatorController& c, const AssetReader& r) {
    const std::string name = r.string();
    const int p = c.findParameter(name);
    if (p < 0) {
        r.fail("unknown parameter \"" + name + "\"");
    }
    if (c.parameters[static_cast<std::size_t>(p)].kind != AnimatorController::ParameterKind::Float) {
        r.fail("\"" + name + "\" is a bool parameter; a blend or speed follows a float parameter");
    }
    return p;
}

void readMotions(const AnimatorController& c, const AssetReader& r, AnimatorController::State& s) {
    // Having neither is allowed: such a state has no motions and only keeps time and fires events,
    // leaving the pose to the other layers.
    if (r.has("clip") && r.has("blend")) {
        r.fail("a state plays a \"clip\" or a \"blend\", not both");
    }
    if (r.has("clip")) {
        // The 0 plays no part, since blending needs more than one motion.
        s.motions.push_back({0, readClip(r.at("clip"))});
    }
    if (r.has("blend")) {
        AssetReader b = r.at("blend");
        b.expectObject({"parameter", "motions"});
        s.blendParameter = requireFloatParameter(c, b.at("parameter"));
        AssetReader motions = b.at("motions");
        motions.expectArray();
        if (motions.size() < 2) {
            motions.fail("a blend needs at least two motions");
        }
        for (std::size_t i = 0; i < motions.size(); ++i) {
            AssetReader m = motions.at(i);
            m.expectObject({"at", "clip"});
            AnimatorController::Motion motion{static_cast<float>(m.number("at")), readClip(m.at("clip"))};
            // Equal values are refused too: the blend divides by the distance between neighbouring
            // motions, and its search expects them in ascending order.
            if (!s.motions.empty() && motion.at <= s.motions.back().at) {
                m.at("at").fail("motions go in increasing \"at\"");
            }
            s.motions.push_back(std::move(motion));
        }
    }
    if (r.has("speed")) {
        AssetReader sp = r.at("speed");
        sp.expectObject({"parameter", "perCycle"});
        s.speedParameter = requireFloatParameter(c, sp.at("parameter"));
        s.perCycle = static_cast<float>(sp.number("perCycle"));
        // Checked after the conversion to float, so a tiny number that rounds to 0 is refused as
        // well; the animator divides by it.
        if (s.perCycle <= 0) {
            sp.at("perCycle").fail("\"perCycle\" must be positive");
        }
    }
}

AnimatorController::State readState(const AnimatorController& c, const AssetReader& r) {
    r.expectObject({"name", "duration", "loop", "events", "clip", "blend", "speed"});
    AnimatorController::State s;
    s.name = r.string("name");
    if (s.name.empty() || s.name == kAnyStateName) {
        r.at("name").fail(inQuotes(s.name) + " cannot name a state");
    }
    readMotions(c, r, s);
    // A state with one clip lasts as long as it unless told otherwise.
    s.duration = r.number("duration", s.motions.size() == 1 ? s.motions[0].clip->duration : 0.0);
    s.loop = r.boolean("loop", false);
    // A looping state's time is divided by its duration, so 0 is an error there, while a state
    // that plays once may last 0 seconds. The error points at "duration" if it was written,
    // otherwise at the state.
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
            // Both ends are allowed. In a state that plays once, a later event would never fire,
            // because its time stops at the duration.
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
        // advance() stops at the first event beyond its step, so it needs them in time order. The
        // stable sort keeps events at the same time in the order they were written.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    return s;
}

// Works only once all the layer's states have been read, since it returns an index into them.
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
    // "any" becomes a marker value instead of an index; takeTransition() tests for it before the
    // transitions of the current state.
    t.from = from.string() == kAnyStateName ? AnimatorController::kAnyState : requireState(layer, from);
    t.to = requireState(layer, r.at("to"));
    t.atEnd = r.boolean("atEnd", false);
    if (r.has("when")) {
        AssetReader when = r.at("when");
        if (!when.json().is_object()) {
            when.fail("expected {\"Parameter\": true or false, ...}, got " + jsonKind(when.json()));
        }
        // Each entry adds one condition, and all of them must hold: {"Moving": true, "Carrying":
        // false} needs both to match.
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
    // Having no conditions counts as all being met, so such a transition would otherwise be taken
    // on the first frame its state is current.
    if (t.conditions.empty() && !t.atEnd) {
        r.fail("a transition needs \"when\" conditions or \"atEnd\": true");
    }
    return t;
}

AnimatorController::Layer readLayer(const AnimatorController& c, const AssetReader& r, std::size_t index) {
    AnimatorController::Layer layer;
    // The first layer defaults to "Base" at full weight. Further ones are named "Layer 1", "Layer
    // 2" and so on and start at weight 0, so they do not affect the pose until their weight is
    // raised.
    layer.name = r.string("name", index == 0 ? "Base" : "Layer " + std::to_string(index));
    layer.weight = static_cast<float>(r.number("weight", index == 0 ? 1.0 : 0.0));
    if (layer.weight < 0 || layer.weight > 1) {
        r.at("weight").fail("a layer weight is between 0 and 1");
    }
    AssetReader states = r.at("states");
    states.expectArray();
    // The animator indexes the current state without a check, so a layer must have one; this also
    // makes 0 a valid default below.
    if (states.size() == 0) {
        states.fail("a layer needs at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorController::State s = readState(c, states.at(i));
        // findState() returns the first match, so a second state with the same name could never be
        // reached by name. The test runs before the state is added, or it would find itself.
        if (layer.findState(s.name) >= 0) {
            states.at(i).at("name").fail("a second state named " + inQuotes(s.name));
        }
        layer.states.push_back(std::move(s));
    }
    // Read after the states, so "default" may name any of them; without it the layer starts in the
    // first one listed.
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

// The match is exact, and -1 means no such state; callers must test for it before using the result
// as an index.
int AnimatorController::Layer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index returned is also the position in the animator's values, which are laid out in the same
// order; -1 means there is no such parameter.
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
        // The short form lists neither "name" nor "weight", so its single layer takes the defaults
        // "Base" and 1.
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
            // The type of the default decides the kind: false declares a bool, while 0 declares a
            // float that no transition can test.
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
        // The top-level object itself serves as layer 0, so both forms go through the same checks.
        c->layers.push_back(readLayer(*c, r, 0));
    }
    return c;
}

std::shared_ptr<const AnimatorController> AssetLoader<AnimatorController>::load(const std::filesystem::path& file,
                                                                                std::string& error) {
    return loadAssetFile<AnimatorController>(file, error, &AnimatorController::read);
}

// JSON already in memory goes to the same read() that load() uses for files, so both follow the
// same rules.
std::shared_ptr<const AnimatorController> AssetLoader<AnimatorController>::fromJson(const Json& j, LoadContext& ctx) {
    return AnimatorController::read(j, ctx);
}

} // namespace errands
