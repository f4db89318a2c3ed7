#pragma once

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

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
