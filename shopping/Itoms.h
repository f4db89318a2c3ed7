#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A loose thing to pick up and let fall (the car key).
// Picked up with the mother's pick animation and let fall with the drop animation. Its rigid
// body is expected kinematic and without gravity until the drop. It never lowers "Pick" or "Drop" itself.
class Itoms : public Component {
public:
    Ref<SceneObject> PlayerHands;
    Vec3 Pos;
    Vec3 Rot; // Euler degrees
    // Carries a RigidBody.
    Ref<SceneObject> itom;
    // Its animator plays the pick and the drop.
    Ref<SceneObject> Player;

    void Pick();
    void Drop();

    static void describe(TypeBuilder<Itoms>& t);

private:
    Task WaitPick();
    Task WaitDrop();
};

} // namespace errands
