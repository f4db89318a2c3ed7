#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// Fires its event when the player or the car enters.
class TriggerEvent : public Component {
public:
    SceneEvent Triggerevent;

    static void describe(TypeBuilder<TriggerEvent>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
