#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

class Vehicle;

// The player's hands on a car: while enabled, each frame it reads the "Throttle" and "Steering" axes and drives
// the vehicle (`vehicle`, or the Vehicle on the same object). Disabling it takes the hands off: throttle and
// steering 0, brake on.
//
// Hands, not switches: the wheel turns toward the steering axis at steerRate per second and back to the centre
// at returnRate (so a tap on a key turns the car a little and a held key turns it fully in 1 / steerRate s), and
// less the faster the car goes (at softSpeed m/s half the lock). Throttle against the way the car is rolling
// brakes; once it has (nearly) stopped, the same key reverses or drives on. With the pedal up the car slows down
// by itself, and it goes no faster than topSpeed: a town car, not a racer.
class VehicleInput : public Component {
public:
    Ref<Vehicle> vehicle;
    NonNegative steerRate = 2.5f;  // of full lock per second, turning in
    NonNegative returnRate = 5;    // of full lock per second, back to the centre
    NonNegative softSpeed = 12;    // m/s at which the lock is halved; 0 keeps the full lock at any speed
    NonNegative brakeBelow = 0.8f; // m/s under which the throttle against the motion reverses instead
    NonNegative coastBrake = 0.2f; // share of the brakes felt with the pedal up (the engine's and the road's drag)
    NonNegative topSpeed = 14;     // m/s forwards (half of it backwards) past which the throttle adds nothing

    Vehicle* target() const;
    // The wheel's position now, -1..1 before the softening by speed.
    float steering() const { return steer_; }
    // Brakes the car to a stop, whatever the pedal says, and holds it until the pedal is let up (the car has
    // arrived); then the pedal drives again.
    void PullUp();
    bool pullingUp() const { return pullingUp_; }

    static void describe(TypeBuilder<VehicleInput>& t);

protected:
    void update() override;
    void onDisable() override;

private:
    float steer_ = 0;
    bool pullingUp_ = false;
};

} // namespace errands
