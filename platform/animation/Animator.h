#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace errands {

// Runs an AnimatorController on its object: per layer the current state and its clip time, advanced by the
// frame's scaled time, and the joints its clips name posed from them (also headless, so what hangs on a joint is
// where the figure's hand is). Joints are the objects of those names below the animator's object, found when it
// first poses; the subtree of an object with an animator of its own is that animator's. A joint no clip of the
// current states moves keeps its rest pose; JointAttachments below the object follow their joints after posing.
//
// Each frame, per layer: at most one transition is taken (transitions from "any" state first, then those of the
// current state, in file order; an "any" transition never re-enters the state it leads to), then the clip time
// advances and the clip events it passes fire in time order.
//
// The component's own enabled flag is the animator's switch. While disabled it holds its pose and drops every
// request: parameter values, layer weights and play() calls made meanwhile are lost, not queued. Enabling it
// again resumes from where it stood. On an inactive object an enabled animator keeps parameter values but
// does not advance.
class JointAttachment;
class SceneObject;

class Animator : public Component {
public:
    // Parameters. An unknown name (or one of the other kind) logs a warning naming it and the object, and does
    // nothing; reading it gives false / 0.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Weights are clamped to 0..1; an unknown layer logs a warning (and reads 0).
    void setLayerWeight(int layer, float weight);
    float getLayerWeight(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // Switches the layer to the named state from its start; an unknown state logs a warning.
    void play(std::string_view state) { play(state, 0); }
    void play(std::string_view state, int layer);

    // The state a layer is in ("" without a controller or for an unknown layer).
    const std::string& currentState(int layer = 0) const;
    // Clip time over clip duration: 0..1 for a clip that plays once (1 at its end, also for an empty clip);
    // for a looping clip the whole part counts the passes completed.
    float normalizedTime(int layer = 0) const;

    // Replaces the controller: parameters take their defaults and every layer starts its default state.
    void setController(Asset<AnimatorController> controller);
    const Asset<AnimatorController>& controller() const { return controller_; }

    // The joint of that name this animator poses (nullptr when its clips name none such below the object).
    SceneObject* joint(std::string_view name);

    static void describe(TypeBuilder<Animator>& t);

protected:
    void awake() override;
    void update() override;

private:
    struct ParameterValue {
        bool boolValue = false;
        float floatValue = 0;
    };
    struct LayerState {
        int state = 0;
        double elapsed = 0; // seconds since the state was entered (not wrapped for looping clips)
        bool fresh = true;  // not advanced since it was entered: events at time 0 are still due
        float weight = 0;
        std::uint64_t entries = 0; // counts state changes, so a clip event that changes state is noticed
    };

    struct Joint {
        std::string name;
        Ref<SceneObject> object;
        Quat restRotation;
        Vec3 restPosition;
        Quat rotation; // this frame's pose
        Vec3 position;
        Vec3 restScale{1, 1, 1};
        Vec3 scale{1, 1, 1};
        bool scaled = false; // a clip keys its scale (models' clips only), so it is set each frame
    };

    void bind();
    void bindRig();
    // Every joint from its rest pose through the layers in order, then onto the scene objects.
    void pose();
    void startFromRest();
    void poseLayer(std::size_t layer);
    // The layer state's motion at `stateTime` into scratch side `k` (0 or 1) of the blend, from the pose so far.
    void sampleMotion(std::size_t layer, std::size_t motion, double stateTime, int k);
    // The scratch sides blended by `w`, over the pose so far at the layer's `weight`, for the joints sampled.
    void blendIn(float w, float weight);
    void applyPose();
    // How fast the layer's state runs (its "speed" parameter over its cycle, else 1).
    double rate(std::size_t layer) const;
    void enter(std::size_t layer, int state);
    void takeTransition(std::size_t layer);
    // Moves the clip time on, firing the events passed; stops early when an event changes the animator.
    void advance(std::size_t layer, double dt);
    void fireEvent(const AnimatorController::ClipEvent& event, const AnimatorController::State& state);
    // The parameter of that kind, or nullptr after a warning.
    const AnimatorController::Parameter* parameter(std::string_view name, AnimatorController::ParameterKind kind,
                                                   std::size_t& index) const;
    bool validLayer(int layer) const;
    void playOp(std::string state) { play(state, 0); }

    Asset<AnimatorController> controller_;
    Asset<AnimatorController> bound_; // what the running state below was built for
    std::vector<ParameterValue> values_;
    std::vector<LayerState> layers_;
    std::uint64_t generation_ = 0; // counts controller changes

    bool rigBound_ = false;
    std::vector<Joint> joints_;
    // Per layer and state, the first of its motions' slots; per slot, each track's joint (-1: none such).
    std::vector<std::vector<std::size_t>> motionSlots_;
    std::vector<std::vector<int>> trackJoints_;
    std::vector<std::pair<Ref<JointAttachment>, int>> attachments_; // and the joint each follows
    std::vector<Quat> scratchRotation_[2];
    std::vector<Vec3> scratchPosition_[2];
    std::vector<Vec3> scratchScale_[2];
    std::vector<char> touched_;
};

// Keeps its object on a joint of the animator above it (the "Hand" on the figure's right hand), at an offset in
// the joint's frame; moved each frame right after the animator poses. Without such a joint it stays where it is.
class JointAttachment : public Component {
public:
    std::string joint;
    Vec3 offset;
    Vec3 rotation; // Euler degrees in the joint's frame

    static void describe(TypeBuilder<JointAttachment>& t);
};

} // namespace errands
