#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneEvent.h"
#include "platform/TypeRegistry.h"

namespace errands {

// Fires its event when the player enters the reception.
class ReceptionCollider : public Component {
public:
    SceneEvent OnEnter;

    static void describe(TypeBuilder<ReceptionCollider>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
