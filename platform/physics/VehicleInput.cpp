#include "platform/physics/VehicleInput.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Vehicle.h"

namespace errands {

Vehicle* VehicleInput::target() const {
    if (Vehicle* v = vehicle.get()) {
        return v;
    }
    return object().getComponent<Vehicle>();
}

void VehicleInput::update() {
    if (Vehicle* v = target()) {
        const Input& input = engine().ensureSystem<Input>();
        v->setControls(input.axis("Throttle"), input.axis("Steering"), 0);
    }
}

void VehicleInput::onDisable() {
    if (Vehicle* v = target()) {
        v->setControls(0, 0, 1);
    }
}

void VehicleInput::describe(TypeBuilder<VehicleInput>& t) {
    t.field("vehicle", &VehicleInput::vehicle);
}

} // namespace errands
