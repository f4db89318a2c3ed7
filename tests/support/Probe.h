/*
 * Provides a component that scene data can fill and scene events can call, so both can be checked
 * through its fields and its list of calls. describe ties the members to the names used in scene
 * JSON, and registerType adds the type and its enum to the global registry, which must happen
 * before a scene naming Probe is loaded.
 */
#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <string>
#include <vector>

namespace errands::testing {

// Watch is 7 and not 2, so a value mistaken for a position in the list shows up.
enum class Mode { Walk = 0, Drive = 1, Watch = 7 };

// A component with one field of every kind a scene file can set, and operations of every argument kind.
// Each operation call is recorded in `calls`.
class Probe : public Component {
public:
    bool flag = false;
    std::int32_t count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    Mode mode = Mode::Walk;
    Ref<SceneObject> target;
    Ref<Button> button;
    std::vector<Ref<SceneObject>> items;
    std::vector<float> times;
    SceneEvent onFire;

    std::vector<std::string> calls;

    // Records itself before invoking the event, so "Fire()" comes ahead of anything the listeners
    // add to this same list.
    void Fire() {
        calls.push_back("Fire()");
        onFire.invoke();
    }
    void SetFlag(bool b) { calls.push_back(std::string("SetFlag(") + (b ? "true" : "false") + ")"); }
    void SetCount(std::int32_t n) { calls.push_back("SetCount(" + std::to_string(n) + ")"); }
    // std::to_string prints six decimals, so Scale(1.5) is recorded as "Scale(1.500000)".
    void Scale(float f) { calls.push_back("Scale(" + std::to_string(f) + ")"); }
    void Say(std::string s) { calls.push_back("Say(" + s + ")"); }
    void SetMode(Mode m) { calls.push_back("SetMode(Mode " + std::to_string(static_cast<int>(m)) + ")"); }
    // The two overloads leave different text, "Mode 7" against "int 7", which shows which one was
    // chosen.
    void SetMode(std::int32_t m) { calls.push_back("SetMode(int " + std::to_string(m) + ")"); }
    // An empty reference is recorded as "null" and not dereferenced.
    void Place(Ref<SceneObject> o) { calls.push_back("Place(" + (o ? o->path() : std::string("null")) + ")"); }
    void Press(Ref<Button> b) { calls.push_back("Press(" + (b ? b->object().path() : std::string("null")) + ")"); }
    // Leaves no entry in the list, since it throws at once.
    void Throw() { throw std::runtime_error("thrown on purpose"); }

    static void describe(TypeBuilder<Probe>& t) {
        // SetMode is registered twice under one name; the casts pick the overload, as its address
        // alone would be ambiguous.
        t.field("flag", &Probe::flag)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("turn", &Probe::turn)
            .field("tint", &Probe::tint)
            .field("mode", &Probe::mode)
            .field("target", &Probe::target)
            .field("button", &Probe::button)
            .field("items", &Probe::items)
            .field("times", &Probe::times)
            .field("onFire", &Probe::onFire)
            .op("Fire", &Probe::Fire)
            .op("SetFlag", &Probe::SetFlag)
            .op("SetCount", &Probe::SetCount)
            .op("Scale", &Probe::Scale)
            .op("Say", &Probe::Say)
            .op("SetMode", static_cast<void (Probe::*)(Mode)>(&Probe::SetMode))
            .op("SetMode", static_cast<void (Probe::*)(std::int32_t)>(&Probe::SetMode))
            .op("Place", &Probe::Place)
            .op("Press", &Probe::Press)
            .op("Throw", &Probe::Throw);
    }

    static void registerType() {
        auto& r = TypeRegistry::global();
        r.addEnum<Mode>("Mode", {{"Walk", Mode::Walk}, {"Drive", Mode::Drive}, {"Watch", Mode::Watch}});
        r.add<Probe>("Probe");
    }
};

} // namespace errands::testing
