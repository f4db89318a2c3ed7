#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// The clinic reception's trigger volume: fires its event when the player enters the reception.
class ReceptionCollider : public Component {
public:
    SceneEvent OnEnter;

    static void describe(TypeBuilder<ReceptionCollider>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
