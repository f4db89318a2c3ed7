#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// The data of an animation state machine: parameters, layers of states (clips) and the transitions between
// them, and clip events. Shared by every animator that uses it; the running state lives in the Animator.
//
// JSON (inline as an Animator's "controller", or assets/animators/<name>.json):
//   {"parameters": {"Open": false, "Speed": 0.0},            // bool or float, by the default's JSON type
//    "layers": [{"name": "Base", "weight": 1, "default": "Closed",
//                "states": [{"name": "Closed"},
//                           {"name": "Opening", "duration": 1.5, "loop": false, "clip": "DoorOpen",
//                            "events": [{"time": 1.5, "op": "Opened"}, {"time": 0.2, "op": "Play", "arg": "x"}]},
//                           {"name": "Walk", "duration": 1, "loop": true, "speed": {"parameter": "Speed",
//                           "perCycle": 1.8},
//                            "blend": {"parameter": "Speed", "motions": [{"at": 0, "clip": "Idle"},
//                                                                         {"at": 2.5, "clip": "Walk"}]}}],
//                "transitions": [{"from": "Closed", "to": "Opening", "when": {"Open": true}},
//                                {"from": "Opening", "to": "Closed", "atEnd": true, "when": {"Open": false}},
//                                {"from": "any", "to": "Closed", "when": {"Reset": true}}]}]}
// A controller with a single layer may leave out "layers" and give "default", "states" and "transitions" at the
// top. "default" is the layer's first state unless given; layer weights default to 1 for layer 0 and 0 above.
// A state's "clip" (an asset of assets/clips, a model's clip as "people/Clips.glb#Walk", or inline) poses the joints from the state's start, repeating at the
// clip's own pace and holding its end pose when the state ends (a state lasts as long as its one clip unless it
// says otherwise); a "blend" mixes clips by a float parameter between the two motions around its value. "speed" makes
// the state's time run with a float parameter: one pass of `duration` per `perCycle` of it (metres per walk cycle, so
// the feet keep to the ground), standing still at 0. Layers above 0 override only the joints their clips move.
class AnimatorController {
public:
    enum class ParameterKind { Bool, Float };
    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Bool;
        bool boolDefault = false;
        float floatDefault = 0;
    };
    // Calls the operation `op` on the components of the animator's object when the clip passes `time`.
    struct ClipEvent {
        double time = 0;
        std::string op;
        EventArg arg; // none, bool, int, float or string
    };
    struct Motion {
        float at = 0; // the blend parameter's value where this clip plays alone
        Asset<AnimationClip> clip;
    };
    struct State {
        std::string name;
        double duration = 0; // seconds
        bool loop = false;
        std::vector<ClipEvent> events; // sorted by time
        std::vector<Motion> motions;   // none, one clip, or a blend in increasing `at`
        int blendParameter = -1;       // a float parameter, for two or more motions
        int speedParameter = -1;       // a float parameter scaling the state's time, or -1
        float perCycle = 1;
    };
    struct Condition {
        std::size_t parameter = 0; // a bool parameter
        bool value = true;
    };
    static constexpr int kAnyState = -1;
    struct Transition {
        int from = kAnyState; // a state index, or kAnyState
        int to = 0;
        std::vector<Condition> conditions; // all must hold
        bool atEnd = false;                // also wait until the clip has played through once
    };
    struct Layer {
        std::string name;
        float weight = 0;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int findState(std::string_view stateName) const; // -1 when missing
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers; // never empty once read

    int findParameter(std::string_view name) const; // -1 when missing

    // Reads a controller; bad data fails through ctx naming the key inside the controller.
    static std::shared_ptr<const AnimatorController> read(const Json& j, LoadContext& ctx);
};

template <> struct AssetLoader<AnimatorController> {
    static constexpr const char* kind = "animator controller";
    static constexpr const char* folder = "animators";
    static constexpr const char* extension = ".json";
    static std::shared_ptr<const AnimatorController> load(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<const AnimatorController> fromJson(const Json& j, LoadContext& ctx);
};

} // namespace errands
