#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// A route waypoint's trigger volume: the car entering any waypoint advances the current activity's route.
class WayPointsONOFF : public Component {
public:
    static void describe(TypeBuilder<WayPointsONOFF>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
