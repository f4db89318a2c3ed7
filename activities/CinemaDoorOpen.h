#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// Starts the cinema door's animation when the player arrives.
class CinemaDoorOpen : public Component {
public:
    Ref<Animator> DoorOpenAnimator;

    static void describe(TypeBuilder<CinemaDoorOpen>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
