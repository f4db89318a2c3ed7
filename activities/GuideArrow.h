#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace errands {

// The guide arrow: an arrow with a head that floats above the mother (or above the car while she drives) and
// points the way to the current step's marker (StepMarker::current; in the car, the route's waypoint first), so the
// way on is on screen for the whole step. On foot it points along the scene's walking ways (Navigation), at the
// next point of the way there, never through a wall; over the car it tilts its face toward the camera, so it reads
// from behind the car rather than edge-on.
// Its child "Model" is shown only while there is a marker to point at, someone to float over and no cutscene or
// close-up holds the screen.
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

    // Degrees its face tilts toward the camera while it floats over the car.
    NonNegative carTilt = 40;
    // How often the way on foot is looked up again, in seconds.
    static constexpr float kRepathSeconds = 0.3f;

    // What it points at now, or nullptr.
    SceneObject* currentTarget() const;
    // Where it points now: the next point of the way to the target (the target itself when in clear sight).
    Vec3 aim() const { return aim_; }

    static void describe(TypeBuilder<GuideArrow>& t);

protected:
    void update() override;

private:
    // The next point of the walking way from `from` to `to` (looked up again now and then).
    Vec3 wayPoint(Vec3 from, Vec3 to, const SceneObject* target);

    Vec3 aim_;
    std::vector<Vec3> way_;
    const SceneObject* wayTarget_ = nullptr;
    float sinceWay_ = 1e9f;
};

} // namespace errands
