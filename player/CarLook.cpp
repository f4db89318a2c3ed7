#include "player/CarLook.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Vehicle.h"

#include <algorithm>
#include <cmath>

namespace errands {

void CarLook::update() {
    const auto* car = object().getComponent<Vehicle>();
    if (!car) {
        return;
    }
    const float speed = car->isDriving() ? car->forwardSpeed() : 0.0f;
    // Braking: the brake pressed (more than the drag felt with the pedal up), or the throttle held against the way
    // the car rolls.
    braking_ =
        car->isDriving() && (car->brake() > brakeLightsFrom || (car->throttle() * speed < 0 && std::abs(speed) > 0.3f));
    for (const auto& light : brakeLights) {
        if (SceneObject* o = light.get(); o && o->activeSelf() != braking_) {
            o->setActive(braking_);
        }
    }

    // The body rolls out of the turn (its top away from the bend), eased so a tap on the wheel does not jolt it.
    const float want = car->steering() * maxLean * std::clamp(std::abs(speed) / leanSpeed, 0.0f, 1.0f);
    const float dt = engine().time().deltaTime();
    lean_ += (want - lean_) * std::min(1.0f, dt * 6);
    if (SceneObject* b = body.get()) {
        b->setLocalRotation(Quat::angleAxis(lean_, Vec3::forward()));
    }

    if (auto* engineSound = object().getComponent<AudioSource>()) {
        engineSound->pitch = std::min(maxPitch, idlePitch + pitchPerSpeed * std::abs(speed));
    }
}

void CarLook::describe(TypeBuilder<CarLook>& t) {
    t.field("body", &CarLook::body)
        .field("brakeLights", &CarLook::brakeLights)
        .field("brakeLightsFrom", &CarLook::brakeLightsFrom)
        .field("maxLean", &CarLook::maxLean)
        .field("leanSpeed", &CarLook::leanSpeed)
        .field("idlePitch", &CarLook::idlePitch)
        .field("pitchPerSpeed", &CarLook::pitchPerSpeed)
        .field("maxPitch", &CarLook::maxPitch);
}

} // namespace errands
