#pragma once

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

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
