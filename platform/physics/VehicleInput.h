#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

class Vehicle;

// The player's hands on a car: while enabled, each frame it reads the "Throttle" and "Steering" axes and drives
// the vehicle (`vehicle`, or the Vehicle on the same object). Disabling it takes the hands off: throttle and
// steering 0, brake on.
class VehicleInput : public Component {
public:
    Ref<Vehicle> vehicle;

    Vehicle* target() const;

    static void describe(TypeBuilder<VehicleInput>& t);

protected:
    void update() override;
    void onDisable() override;
};

} // namespace errands
