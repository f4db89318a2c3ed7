#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// Keeps its object (a camera) at an offset from a target, looking at a point above the target. The offset is
// turned by the camera's yaw: fixed (world axes) when followYaw is 0, so the walking controls, which are relative
// to the camera's yaw, keep their meaning while the figure turns; otherwise the yaw swings round behind the way
// the target faces, at most followYaw degrees per second (a chase camera). Runs in the update pass, after physics
// has moved the target.
//
// With a clearance, nothing solid stays between the camera and the target: a sphere of that radius is swept from
// the look point out to the camera's spot; when a wall, a sign or a shelf is in the way the camera first rises
// toward looking down on her (over the walls of a room), and failing that stands where the sphere would first touch
// (the target's own colliders and characters do not count), easing back once the view is clear.
// It lives with the physics because it asks the physics world; the renderer only needs Camera.
class FollowCamera : public Component {
public:
    Ref<SceneObject> target;
    Vec3 offset{0, 6, -8}; // from the target's position, in the camera's yaw frame
    float lookHeight = 1.2f;
    // 0: on the offset every frame; otherwise how fast it closes the gap (per second of scaled time).
    NonNegative followSpeed = 0;
    // Degrees per second the camera swings round behind the target; 0 keeps the yaw at 0.
    NonNegative followYaw = 0;
    // Radius of the swept sphere that keeps walls out of the view; 0 leaves the camera on its offset.
    NonNegative clearance = 0;
    // Pulled in closer than this on every line out, the camera looks down on her from as high as it rises
    // instead; it never stands past a wall to keep this distance.
    NonNegative minDistance = 1;

    // Puts the object on its spot at once (also done whenever the component is enabled).
    void snap();

    static void describe(TypeBuilder<FollowCamera>& t);

protected:
    void onEnable() override;
    void update() override;

private:
    void place(float blend);

    float yaw_ = 0;       // degrees
    float distance_ = -1; // from the look point, as last placed; -1: not yet placed
    float lift_ = -1;     // 0: on the offset's line, 1: straight above her; -1: not yet placed
    static constexpr int kLiftSteps = 4;
    static constexpr float kMaxLift = 0.8f;
};

} // namespace errands
