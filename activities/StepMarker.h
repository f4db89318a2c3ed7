#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace errands {

class Engine;

// Stands on a place the player has to reach (a ring on the floor, a beam of light and a bobbing arrow above it)
// while that place is the current step: it is a child of the step's trigger volume, so it is shown exactly while
// the volume waits for her. A volume whose trigger collider is switched off (a place done with, left standing) hides
// its marker too. The guide arrow points at the marker switched on last.
//
// `about` is the thing the place is about (the handbag, the TV, the car park's bay); the scene check holds the
// trigger volume to reaching well past it. `radius` sizes the child "Ring" and `beam` the height of the child
// "Beam" (0 leaves them as built: a beam to rise over a roof or a canopy); the child "Arrow" bobs `bob` metres up
// and down. The arrow steps aside while the one the guide arrow floats over (the mother, the car) has come up to the
// ring, so it does not stand between the camera and her; the ring and the beam stay.
class StepMarker : public Component {
public:
    Ref<SceneObject> about;
    NonNegative radius = 0;
    NonNegative beam = 0;
    NonNegative bob = 0.25f;
    // A waypoint of a drive: while the car is driven and one is live, the arrow points at it before anything.
    bool route = false;

    // The engine's live marker switched on last (of the route markers only, when `route`), or nullptr.
    static StepMarker* current(const Engine& engine, bool route = false);
    // The ring's radius on the floor (as sized, else as built).
    float ringRadius() const;
    // Hides the bobbing arrow for this frame and the next (called each frame while she is at the ring).
    void hideArrowForNow();

    static void describe(TypeBuilder<StepMarker>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    static std::vector<StepMarker*>& live();
    // False once the volume it stands in has all its trigger colliders switched off.
    bool volumeLive() const;
    void show(bool on);
    void showArrow(bool on);
    bool shown_ = true;
    bool arrowShown_ = true;
    std::uint64_t arrowAsideBefore_ = 0; // the frame from which the arrow is back, unless asked again
    float time_ = 0;
    float arrowHeight_ = 0;
};

} // namespace errands
