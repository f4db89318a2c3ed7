#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneEvent.h"
#include "platform/TypeRegistry.h"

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
