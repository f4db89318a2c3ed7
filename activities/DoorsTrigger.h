#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// A door that is open while the player or a child stands in front of it (no count of who is there).
class DoorsTrigger : public Component {
public:
    Ref<Animator> anim;

    static void describe(TypeBuilder<DoorsTrigger>& t);

protected:
    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
};

} // namespace errands
