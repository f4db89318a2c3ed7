#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// Runs an AnimatorController on its object, headless: per layer the current state and its clip time, advanced
// by the frame's scaled time; a window can later pose the object from currentState/normalizedTime.
//
// Each frame, per layer: at most one transition is taken (transitions from "any" state first, then those of the
// current state, in file order; an "any" transition never re-enters the state it leads to), then the clip time
// advances and the clip events it passes fire in time order.
//
// The component's own enabled flag is the animator's switch. While disabled it holds its pose and drops every
// request: parameter values, layer weights and play() calls made meanwhile are lost, not queued. Enabling it
// again resumes from where it stood. On an inactive object an enabled animator keeps parameter values but
// does not advance.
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

    void bind();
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
};

} // namespace errands
