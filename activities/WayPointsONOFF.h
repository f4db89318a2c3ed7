#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace errands {

// A waypoint's trigger volume: the car entering any waypoint advances the current activity's route.
class WayPointsONOFF : public Component {
public:
    static void describe(TypeBuilder<WayPointsONOFF>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
