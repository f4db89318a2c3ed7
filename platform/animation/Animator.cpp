/*
 * Plays a controller's state machine on a scene object: per frame each layer in turn may take a
 * transition, moves its clip time on and fires the events it passes, then the layers are blended
 * into joint transforms. Two caches carry this: bind() lays out parameter values and layer states
 * for the controller in bound_, and bindRig() resolves joint names to scene objects when a pose or
 * lookup first needs them. Stored indices are used unchecked, so values_ and layers_ must match
 * bound_. Event handlers can change the animator in mid-step, so generation_ and a layer's entries
 * are compared after each handler and the step stops if they moved.
 */
#include "platform/animation/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace errands {

namespace {

using Kind = AnimatorController::ParameterKind;

const char* kindName(Kind kind) {
    return kind == Kind::Bool ? "bool" : "float";
}

// currentState() returns a reference, so its fallback has to outlive the call.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

// Text for the warning in fireEvent(): strings are quoted to tell "1" from 1, a float shows six
// decimals (0.5 gives 0.500000), and an event without an argument gives nothing between the
// brackets.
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
    // The first overload with the wanted argument kind wins, in the order the type lists them.
    auto pick = [&](ArgKind kind) -> const OperationInfo* {
        for (const auto* o : overloads) {
            if (o->arg == kind) {
                return o;
            }
        }
        return nullptr;
    };
    // Starts as the event's own argument; only the branches that convert it overwrite it.
    arg = e.arg;
    if (std::holds_alternative<std::monostate>(e.arg)) {
        return pick(ArgKind::None);
    }
    if (std::holds_alternative<bool>(e.arg)) {
        return pick(ArgKind::Bool);
    }
    if (const auto* i = std::get_if<std::int32_t>(&e.arg)) {
        // An exact Int overload comes first, then Float, then Enum. With only a Float overload,
        // the argument 2 arrives as 2.0f.
        if (const auto* o = pick(ArgKind::Int)) {
            return o;
        }
        if (const auto* o = pick(ArgKind::Float)) {
            arg = static_cast<float>(*i);
            return o;
        }
        // The number must be one of the enum's values. Otherwise nothing matches, and the handler
        // never receives a value the enum does not have.
        if (const auto* o = pick(ArgKind::Enum); o && o->enumType && o->enumType->nameOf(*i)) {
            arg = EnumValue{o->enumType, *i};
            return o;
        }
        return nullptr;
    }
    // No narrowing: 2.5 does not match an operation that has only an Int overload.
    if (std::holds_alternative<float>(e.arg)) {
        return pick(ArgKind::Float);
    }
    if (const auto* s = std::get_if<std::string>(&e.arg)) {
        // Plain text beats an enum name, so a type with both overloads gets the string
        // unconverted.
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
    // The operation goes through playOp(), which takes an owned string and starts the state on
    // layer 0.
    t.field("controller", &Animator::controller_).op("Play", &Animator::playOp);
}

void JointAttachment::describe(TypeBuilder<JointAttachment>& t) {
    t.field("joint", &JointAttachment::joint)
        .field("offset", &JointAttachment::offset)
        .field("rotation", &JointAttachment::rotation);
}

void Animator::awake() {
    // setController() may already have bound this controller before waking; binding again would
    // throw away parameters set and states started since.
    if (bound_.get() != controller_.get() || layers_.empty()) {
        bind();
    }
}

void Animator::setController(Asset<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Bound at once, so that setFloat() or play() called right afterwards already works on the new
    // controller.
    bind();
}

void Animator::bind() {
    // Counting binds rather than comparing pointers lets update() and advance() notice even a
    // fresh bind of the same controller.
    ++generation_;
    // The joints belong to the old controller's clips; the next pose() or joint() looks them up
    // again.
    rigBound_ = false;
    bound_ = controller_;
    values_.clear();
    layers_.clear();
    const AnimatorController* c = bound_.get();
    if (!c) {
        return;
    }
    for (const auto& p : c->parameters) {
        // One entry per parameter in the controller's order, so the index that a state or
        // condition stores works here directly. Both values are kept, and the parameter's kind
        // decides which one is used.
        values_.push_back({p.boolDefault, p.floatDefault});
    }
    for (const auto& l : c->layers) {
        // The defaults of the other fields count: elapsed 0 and fresh true make the default
        // state's events at time 0 fire on the first step.
        LayerState s;
        s.weight = l.weight;
        s.state = l.defaultState;
        layers_.push_back(s);
    }
}

// ---------------------------------------------------------------- parameters

const AnimatorController::Parameter* Animator::parameter(std::string_view name, Kind kind, std::size_t& index) const {
    // Looks in bound_, not controller_, because values_ is laid out for bound_. The index is
    // written only on success, so callers test the result before using it.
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
    // The lookup runs before the enabled test, so a wrong name is reported even while the animator
    // is switched off.
    if (parameter(name, Kind::Bool, i) && enabled()) {
        values_[i].boolValue = value;
    }
}

bool Animator::getBool(std::string_view name) const {
    std::size_t i = 0;
    // Reading ignores the enabled flag: a disabled animator still reports the values it holds.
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
    // Unlike parameter(), this logs nothing and accepts either kind, so a caller can probe for an
    // optional parameter.
    return bound_ && bound_->findParameter(name) >= 0;
}

// ---------------------------------------------------------------- layers and states

bool Animator::validLayer(int layer) const {
    // Layers exist only while a controller is bound, so passing this test also means bound_ may be
    // dereferenced.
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
    // enter() does not compare states, so playing the current state restarts it.
    if (enabled()) {
        enter(li, s);
    }
}

const std::string& Animator::currentState(int layer) const {
    if (!validLayer(layer)) {
        return emptyString();
    }
    const auto li = static_cast<std::size_t>(layer);
    // The reference points into the controller's own data; copy the name if it must outlast the
    // controller.
    return bound_->layers[li].states[static_cast<std::size_t>(layers_[li].state)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!validLayer(layer)) {
        return 0;
    }
    const auto li = static_cast<std::size_t>(layer);
    const LayerState& ls = layers_[li];
    const auto& s = bound_->layers[li].states[static_cast<std::size_t>(ls.state)];
    // Also keeps the division below away from a zero duration.
    if (s.duration <= 0) {
        return 1;
    }
    // With a duration of 2 and 5 seconds elapsed, a looping state gives 2.5 (two passes done,
    // halfway through the third) and a state that plays once gives 1.
    const double n = ls.elapsed / s.duration;
    return static_cast<float>(s.loop ? n : std::min(n, 1.0));
}

// The one place where a running layer changes state. Counting the entry even when the state stays
// the same lets advance() notice a restart made by an event handler; the layer's weight is left
// alone.
void Animator::enter(std::size_t layer, int state) {
    LayerState& ls = layers_[layer];
    ls.state = state;
    ls.elapsed = 0;
    ls.fresh = true;
    ++ls.entries;
}

// ---------------------------------------------------------------- frame

void Animator::update() {
    // The controller is also exposed as a field in describe(), so it may change without
    // setController(). Rebinding here comes before any stored index is used.
    if (bound_.get() != controller_.get()) {
        bind();
    }
    if (layers_.empty()) {
        return;
    }
    const double dt = engine().time().scaledDelta();
    const std::uint64_t generation = generation_;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // The transition is judged on the time reached last frame. rate() is asked afterwards, so
        // a state entered now already advances this frame, at its own speed.
        takeTransition(i);
        advance(i, dt * rate(i));
        // A clip event may have replaced the controller or switched the animator off.
        if (generation_ != generation || !isActiveAndEnabled()) {
            return;
        }
    }
    pose();
}

double Animator::rate(std::size_t layer) const {
    const auto& state = bound_->layers[layer].states[static_cast<std::size_t>(layers_[layer].state)];
    if (state.speedParameter < 0) {
        return 1;
    }
    // The sign is dropped, so a negative speed still plays forward; advance() counts on time not
    // running backwards.
    const float v = std::abs(values_[static_cast<std::size_t>(state.speedParameter)].floatValue);
    // perCycle is how much of the parameter one pass covers. With a duration of 1.2, perCycle 1.5
    // and a value of 3, clip time runs at 1.2 * 2 = 2.4 times normal, so a pass takes 0.5 seconds:
    // two passes a second. readMotions() refuses a perCycle that is not positive.
    return state.duration * static_cast<double>(v / state.perCycle);
}

// ---------------------------------------------------------------- posing

void Animator::bindRig() {
    // Set before the controller is checked, so an empty rig counts as bound too and is not rebuilt
    // on every call.
    rigBound_ = true;
    joints_.clear();
    motionSlots_.clear();
    trackJoints_.clear();
    attachments_.clear();
    const AnimatorController* c = bound_.get();
    if (!c) {
        return;
    }
    // Every object below, breadth first, leaving out what another animator poses.
    std::vector<SceneObject*> below;
    std::deque<SceneObject*> open{&object()};
    while (!open.empty()) {
        SceneObject* o = open.front();
        open.pop_front();
        if (o != &object()) {
            // Skipping before the children are queued is what leaves out the whole subtree.
            if (o->getComponent<Animator>()) {
                continue;
            }
            below.push_back(o);
        }
        for (int i = 0; i < o->childCount(); ++i) {
            open.push_back(o->child(i));
        }
    }
    // Index of the joint with this name, created on first use so that all clips naming it share
    // one entry. Where several objects have the name, the one nearest the animator's object wins,
    // thanks to the breadth-first order. The object's local transform at this moment becomes the
    // rest pose.
    auto jointIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            if (joints_[i].name == name) {
                return static_cast<int>(i);
            }
        }
        for (SceneObject* o : below) {
            if (o->name() == name) {
                // Values follow the field order of Joint: the rest rotation and position, then
                // this frame's pair, left empty for startFromRest() to fill, then the rest scale
                // and the current one.
                joints_.push_back({name,
                                   Ref<SceneObject>(o),
                                   o->localRotation(),
                                   o->localPosition(),
                                   {},
                                   {},
                                   o->localScale(),
                                   o->localScale(),
                                   false});
                return static_cast<int>(joints_.size() - 1);
            }
        }
        return -1;
    };
    for (const auto& l : c->layers) {
        auto& slots = motionSlots_.emplace_back();
        for (const auto& st : l.states) {
            // Motions are numbered across the whole controller. If state 0 has one clip and state
            // 1 blends three, their first slots are 0 and 1, and the third motion of state 1 is
            // slot 1 + 2 = 3.
            slots.push_back(trackJoints_.size());
            for (const auto& m : st.motions) {
                auto& tracks = trackJoints_.emplace_back();
                for (const auto& t : m.clip->joints) {
                    const int j = jointIndex(t.joint);
                    // Missing joints are stored as -1 rather than skipped, so tracks stays
                    // parallel to the clip's joint list, as sampleMotion() requires.
                    tracks.push_back(j);
                    if (j >= 0 && !t.scale.empty()) {
                        joints_[static_cast<std::size_t>(j)].scaled = true;
                    }
                }
            }
        }
    }
    for (SceneObject* o : below) {
        for (JointAttachment* a : o->getComponents<JointAttachment>()) {
            // The joint name is read only here; changing it later has no effect until the next
            // bind. The lookup may add a joint that no clip moves, which can then be followed in
            // its rest pose.
            attachments_.push_back({Ref<JointAttachment>(a), jointIndex(a->joint)});
        }
    }
}

SceneObject* Animator::joint(std::string_view name) {
    // Binds on demand, so a joint can be asked for before the first frame is posed.
    if (!rigBound_) {
        bindRig();
    }
    for (const auto& j : joints_) {
        if (j.name == name) {
            return j.object.get();
        }
    }
    return nullptr;
}

namespace {

// `q`, or the same rotation written with the opposite signs, whichever lies on the side of `from`.
Quat onSideOf(const Quat& from, const Quat& q) {
    // q and -q are the same rotation, and a negative dot product means they are on opposite sides.
    // From (0, 0, 0, 1), the quaternion (0, 0, 0, -1) has a dot product of -1 and comes back as
    // (0, 0, 0, 1).
    const float dot = from.x * q.x + from.y * q.y + from.z * q.z + from.w * q.w;
    return dot < 0 ? Quat{-q.x, -q.y, -q.z, -q.w} : q;
}

} // namespace

void Animator::pose() {
    if (!rigBound_) {
        bindRig();
    }
    startFromRest();
    // Later layers blend over the result of earlier ones, so at weight 1 a layer replaces the
    // channels it samples.
    for (std::size_t li = 0; li < layers_.size() && !joints_.empty(); ++li) {
        poseLayer(li);
    }
    applyPose();
}

void Animator::startFromRest() {
    const std::size_t n = joints_.size();
    // Starting over each frame keeps weights exact: blended onto last frame's result, a layer at
    // weight 0.5 would creep towards its full pose.
    for (auto& j : joints_) {
        j.rotation = j.restRotation;
        j.position = j.restPosition;
        j.scale = j.restScale;
    }
    for (int k = 0; k < 2; ++k) {
        scratchRotation_[k].resize(n);
        scratchPosition_[k].resize(n);
        scratchScale_[k].resize(n);
    }
    touched_.assign(n, 0);
}

namespace {

// Seconds into the state's pass; each clip repeats at its own pace within it, holding its end pose where the state
// ends.
double stateTime(const AnimatorController::State& state, double elapsed) {
    // With a duration of 2 and 5 elapsed, a loop gives 5 - 2 * 2 = 1, while a state that plays
    // once stays at 2.
    if (state.loop && state.duration > 0) {
        return elapsed - std::floor(elapsed / state.duration) * state.duration;
    }
    return state.loop ? elapsed : std::min(elapsed, state.duration);
}

} // namespace

void Animator::poseLayer(std::size_t li) {
    const LayerState& ls = layers_[li];
    const auto si = static_cast<std::size_t>(ls.state);
    const auto& state = bound_->layers[li].states[si];
    // Leaves the pose of the layers below as it is. The state's events still fire, since advance()
    // does not look at the weight.
    if (state.motions.empty() || ls.weight <= 0) {
        return;
    }
    const double st = stateTime(state, ls.elapsed);
    // The two motions around the blend parameter and how far between them.
    std::size_t a = 0;
    std::size_t b = 0;
    float w = 0;
    // Outside the range the nearest end motion plays alone. For motions at 0, 2 and 6 and a value
    // of 3, a is 1, b is 2 and w = (3 - 2) / (6 - 2) = 0.25. readMotions() insists on increasing
    // "at" values, so the divisor is not zero.
    if (state.motions.size() > 1 && state.blendParameter >= 0) {
        const float v = values_[static_cast<std::size_t>(state.blendParameter)].floatValue;
        const auto& ms = state.motions;
        if (v >= ms.back().at) {
            a = b = ms.size() - 1;
        } else if (v > ms.front().at) {
            while (a + 1 < ms.size() && ms[a + 1].at <= v) {
                ++a;
            }
            b = a + 1;
            w = (v - ms[a].at) / (ms[b].at - ms[a].at);
        }
    }
    // Cleared once per layer rather than in sampleMotion(), because both sides of a blend add
    // their joints to it.
    std::fill(touched_.begin(), touched_.end(), 0);
    sampleMotion(li, a, st, 0);
    if (a == b) {
        // One motion (a == b, w == 0): both sides of the blend are the same, worked out once.
        scratchRotation_[1] = scratchRotation_[0];
        scratchPosition_[1] = scratchPosition_[0];
        scratchScale_[1] = scratchScale_[0];
    } else {
        sampleMotion(li, b, st, 1);
    }
    blendIn(w, ls.weight);
}

void Animator::sampleMotion(std::size_t li, std::size_t motionIndex, double st, int k) {
    const auto si = static_cast<std::size_t>(layers_[li].state);
    // Begins with the pose so far, so a channel that only one of the two motions keys blends
    // against what the lower layers produced.
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        scratchRotation_[k][j] = joints_[j].rotation;
        scratchPosition_[k][j] = joints_[j].position;
        scratchScale_[k][j] = joints_[j].scale;
    }
    const auto& motion = bound_->layers[li].states[si].motions[motionIndex];
    const auto& tracks = trackJoints_[motionSlots_[li][si] + motionIndex];
    const double cd = motion.clip->duration;
    // The clip repeats within the state: 1.5 seconds into the state, a 1-second clip is at 0.5.
    double ct = st - std::floor(st / cd) * cd;
    // A time that is an exact multiple of the clip length wraps to 0. Using the clip's end instead
    // keeps a finished state on its last pose rather than jumping back to the first.
    if (ct <= 0 && st > 0) {
        ct = cd;
    }
    const auto t = static_cast<float>(ct);
    for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
        if (tracks[ti] < 0) {
            continue;
        }
        const auto j = static_cast<std::size_t>(tracks[ti]);
        const auto& track = motion.clip->joints[ti];
        touched_[j] = 1;
        if (!track.rotation.empty()) {
            scratchRotation_[k][j] = AnimationClip::rotationAt(track, t);
        }
        // An offset is added to the rest position, not to the pose of the layers below. A position
        // track is absolute and is written last, so it wins if a track has both.
        if (!track.offset.empty()) {
            scratchPosition_[k][j] = joints_[j].restPosition + AnimationClip::offsetAt(track, t);
        }
        if (!track.position.empty()) {
            scratchPosition_[k][j] = AnimationClip::positionAt(track, t);
        }
        if (!track.scale.empty()) {
            scratchScale_[k][j] = AnimationClip::scaleAt(track, t);
        }
    }
}

void Animator::blendIn(float w, float weight) {
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        if (!touched_[j]) {
            continue;
        }
        // Most joints of most figures take one motion at full weight: the blends then only pick a side, as
        // slerpRotation would at t = 0 and 1, without normalising again what is already a unit rotation (it is
        // normalised once more as the joint takes it).
        const Quat target =
            w == 0 ? scratchRotation_[0][j] : slerpRotation(scratchRotation_[0][j], scratchRotation_[1][j], w);
        const Vec3 at = scratchPosition_[0][j] + (scratchPosition_[1][j] - scratchPosition_[0][j]) * w;
        joints_[j].rotation =
            weight == 1 ? onSideOf(joints_[j].rotation, target) : slerpRotation(joints_[j].rotation, target, weight);
        // At weight 0.25, a joint at x = 0 with a target of x = 2 moves to 0.5, and the next layer
        // starts from there.
        joints_[j].position = joints_[j].position + (at - joints_[j].position) * weight;
        if (joints_[j].scaled) {
            const Vec3 size = scratchScale_[0][j] + (scratchScale_[1][j] - scratchScale_[0][j]) * w;
            joints_[j].scale = joints_[j].scale + (size - joints_[j].scale) * weight;
        }
    }
}

void Animator::applyPose() {
    // Rotation and position are written for every joint, also those left at rest, so local changes
    // made elsewhere are overwritten each frame. Scale is written only where a clip keys it.
    for (auto& j : joints_) {
        if (SceneObject* o = j.object.get()) {
            o->setLocalRotation(j.rotation);
            o->setLocalPosition(j.position);
            if (j.scaled) {
                o->setLocalScale(j.scale);
            }
        }
    }
    // Must follow the loop above, because the world position and rotation read here come from the
    // joints just moved.
    for (const auto& [ref, index] : attachments_) {
        JointAttachment* a = ref.get();
        const SceneObject* target = index >= 0 ? joints_[static_cast<std::size_t>(index)].object.get() : nullptr;
        if (!a || !a->enabled() || !target) {
            continue;
        }
        const Quat q = target->rotation();
        // The offset turns with the joint but is not scaled by it: on a joint turned 180 degrees
        // about Y, an offset of (0.1, 0, 0) lands 0.1 to the other side.
        a->object().setPositionAndRotation(target->position() + q * a->offset, q * Quat::fromEuler(a->rotation));
    }
}

void Animator::takeTransition(std::size_t layer) {
    const auto& l = bound_->layers[layer];
    const LayerState& ls = layers_[layer];
    const auto& current = l.states[static_cast<std::size_t>(ls.state)];
    auto ready = [&](const AnimatorController::Transition& t) {
        // Looping states do not wrap elapsed, so with a duration of 2 the condition holds from the
        // end of the first pass onwards, not just at each loop point.
        if (t.atEnd && ls.elapsed < current.duration) {
            return false;
        }
        // Conditions test the current values and do not reset them. With no conditions this is
        // true, so an "atEnd" transition then depends on time alone.
        return std::all_of(t.conditions.begin(), t.conditions.end(),
                           [&](const auto& c) { return values_[c.parameter].boolValue == c.value; });
    };
    for (const auto& t : l.transitions) {
        // Without the check against the current state, a bool that stays true would restart the
        // state every frame.
        if (t.from == AnimatorController::kAnyState && t.to != ls.state && ready(t)) {
            enter(layer, t.to);
            return;
        }
    }
    for (const auto& t : l.transitions) {
        // Here a transition back to the same state is allowed and restarts it.
        if (t.from == ls.state && ready(t)) {
            enter(layer, t.to);
            return;
        }
    }
}

void Animator::advance(std::size_t layer, double dt) {
    // Keep the controller alive: a clip event may replace it.
    const Asset<AnimatorController> controller = bound_;
    // Noted before any handler runs, for comparison after each one.
    const std::uint64_t generation = generation_;
    const std::uint64_t entries = layers_[layer].entries;
    const auto& state = controller->layers[layer].states[static_cast<std::size_t>(layers_[layer].state)];

    const double from = layers_[layer].elapsed;
    const double to = state.loop ? from + dt : std::min(from + dt, state.duration);
    // An event exactly at the start of a pass fires when the state is entered, not again on the next step.
    const bool includeFrom = layers_[layer].fresh;
    layers_[layer].fresh = false;

    // The step covers times after from up to and including to, so an event on the border of two
    // steps fires in the first only. With fresh set, an event at 0 fires even if dt is 0.
    auto due = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    // Fires one event at `at`; false when its handler changed the animator (the rest of the step is dropped).
    auto fire = [&](const AnimatorController::ClipEvent& e, double at) {
        // The handler sees the clip time of its event. If it disables the animator, the layer
        // later resumes from here, and this event is not due again because its time equals from.
        layers_[layer].elapsed = at;
        fireEvent(e, state);
        // The generation is compared first: after a controller change, layers_ may be too short to
        // index with layer.
        return generation_ == generation && layers_[layer].entries == entries && isActiveAndEnabled();
    };

    if (state.loop) {
        // Every pass the step touches, so a long step still fires each event once per loop.
        const double d = state.duration;
        // With a duration of 1, a step from 0.8 to 2.1 and an event at 0.5, pass 0 gives 0.5
        // (already past), pass 1 gives 1.5 (fires) and pass 2 gives 2.5 (beyond the step).
        for (double pass = std::floor(from / d); pass * d <= to; pass += 1) {
            for (const auto& e : state.events) {
                const double at = pass * d + e.time;
                // Relies on the events being sorted by time, which readState() does.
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
    // Reached only if no handler changed the animator; writing this after a state change would
    // overwrite the new state's time.
    layers_[layer].elapsed = to;
}

// Calls the operation on every component of this object that has a matching overload, not just the
// first. The animator is one of those components, so an event may also play another state on it.
void Animator::fireEvent(const AnimatorController::ClipEvent& event, const AnimatorController::State& state) {
    // A snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object().components()) {
        targets.emplace_back(c.get());
    }
    bool called = false;
    for (const auto& ref : targets) {
        Component* c = ref.get();
        // An earlier handler may have removed this component since the snapshot.
        if (!c) {
            continue;
        }
        // A fresh argument per component, since each type may need a different conversion of the
        // same event value.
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
