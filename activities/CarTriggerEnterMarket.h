#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// The market zone: the player's car arriving is held still and completes the activity.
class CarTriggerEnterMarket : public Component {
public:
    static void describe(TypeBuilder<CarTriggerEnterMarket>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
