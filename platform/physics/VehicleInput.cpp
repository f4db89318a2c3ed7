#include "platform/physics/VehicleInput.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Vehicle.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {
constexpr float kPedalUp = 0.05f;
constexpr float kStopped = 0.3f; // m/s: a pull-up is over
} // namespace

Vehicle* VehicleInput::target() const {
    if (Vehicle* v = vehicle.get()) {
        return v;
    }
    return object().getComponent<Vehicle>();
}

void VehicleInput::update() {
    Vehicle* v = target();
    if (!v) {
        return;
    }
    const Input& input = engine().ensureSystem<Input>();
    const float dt = engine().time().deltaTime();
    const float wanted = input.axis("Steering");
    // Toward the centre (or across it) the wheel comes back fast; away from it, it turns in gradually.
    const bool returning = std::fabs(wanted) < std::fabs(steer_) || wanted * steer_ < 0;
    const float rate = (returning ? returnRate : steerRate) * dt;
    steer_ = std::fabs(wanted - steer_) <= rate ? wanted : steer_ + std::copysign(rate, wanted - steer_);

    const float speed = v->forwardSpeed();
    const float soften = softSpeed > 0 ? 1 / (1 + std::fabs(speed) / softSpeed) : 1;

    const float pedal = input.axis("Throttle");
    float throttle = pedal;
    float brake = 0;
    // Held until it stands and the pedal is let up: a foot still down from the drive does not carry it on.
    if (pullingUp_ && std::fabs(speed) < kStopped && std::fabs(pedal) < kPedalUp) {
        pullingUp_ = false;
    }
    if (pullingUp_) {
        throttle = 0;
        brake = 1;
    } else if (pedal * speed < 0 && std::fabs(speed) > brakeBelow) {
        // Against the way it rolls: the brake, as hard as the pedal is pressed.
        throttle = 0;
        brake = std::fabs(pedal);
    } else if (std::fabs(pedal) < kPedalUp) {
        brake = coastBrake;
    }
    const float top = topSpeed;
    const float limit = speed >= 0 ? top : top * 0.5f;
    if (throttle * speed > 0 && std::fabs(speed) >= limit) {
        throttle = 0;
    }
    v->setControls(throttle, steer_ * soften, brake);
}

void VehicleInput::PullUp() {
    pullingUp_ = true;
}

void VehicleInput::onDisable() {
    steer_ = 0;
    pullingUp_ = false;
    if (Vehicle* v = target()) {
        v->setControls(0, 0, 1);
    }
}

void VehicleInput::describe(TypeBuilder<VehicleInput>& t) {
    t.field("vehicle", &VehicleInput::vehicle)
        .field("steerRate", &VehicleInput::steerRate)
        .field("returnRate", &VehicleInput::returnRate)
        .field("softSpeed", &VehicleInput::softSpeed)
        .field("brakeBelow", &VehicleInput::brakeBelow)
        .field("coastBrake", &VehicleInput::coastBrake)
        .field("topSpeed", &VehicleInput::topSpeed)
        .op("PullUp", &VehicleInput::PullUp);
}

} // namespace errands
