#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace errands {

// Keeps its object (a camera) at a fixed offset from a target in world axes, looking at a point above the target.
// It never turns with the target, so the walking controls, which are relative to the camera's yaw, keep their
// meaning while the figure turns. Runs in the update pass, after physics has moved the target.
class FollowCamera : public Component {
public:
    Ref<SceneObject> target;
    Vec3 offset{0, 6, -8}; // from the target's position, world axes
    float lookHeight = 1.2f;
    // 0: on the offset every frame; otherwise how fast it closes the gap (per second of scaled time).
    NonNegative followSpeed = 0;

    // Puts the object on its spot at once (also done whenever the component is enabled).
    void snap();

    static void describe(TypeBuilder<FollowCamera>& t);

protected:
    void onEnable() override;
    void update() override;

private:
    void place(float blend);
};

} // namespace errands
