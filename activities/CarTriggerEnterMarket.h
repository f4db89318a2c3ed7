#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace errands {

// The market zone: the player's car arriving is held still and completes the activity.
class CarTriggerEnterMarket : public Component {
public:
    static void describe(TypeBuilder<CarTriggerEnterMarket>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
