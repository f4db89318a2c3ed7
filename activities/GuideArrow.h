#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// The guide arrow: an arrow with a head that floats above the mother (or above the car while she drives) and
// points at the current step's marker (StepMarker::current; in the car, the route's waypoint first), so the way
// on is on screen for the whole step.
// Its child "Model" is shown only while there is a marker to point at and someone to float over.
class GuideArrow : public Component {
public:
    Ref<SceneObject> player;
    Ref<SceneObject> car;
    float height = 2.4f;    // above the mother's feet
    float carHeight = 2.8f; // above the car's centre
    // While the camera looks steeply down on her, the arrow floats this far ahead of her toward its target, so it
    // does not cover her.
    NonNegative aheadFromAbove = 1.2f;
    // Within this many metres of the marker's ring (across the ground) the marker's own arrow steps aside.
    NonNegative markerArrowClearance = 1.5f;

    // What it points at now, or nullptr.
    SceneObject* currentTarget() const;

    static void describe(TypeBuilder<GuideArrow>& t);

protected:
    void update() override;
};

} // namespace errands
