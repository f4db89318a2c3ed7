#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace errands {

class SceneObject;

// What the family car shows and sounds of its driving (the Vehicle on the same object): the body leans a little
// into turns, the brake lights come on while it brakes, and the engine's AudioSource rises in pitch with speed.
// Looks only: nothing here touches the car's colliders.
class CarLook : public Component {
public:
    Ref<SceneObject> body;                     // leaned about the car's length
    std::vector<Ref<SceneObject>> brakeLights; // active while braking
    float brakeLightsFrom = 0.3f;              // share of full brake; the pedal-up drag stays below it
    float maxLean = 4;                         // degrees, at full steering from `leanSpeed` on
    float leanSpeed = 8;                       // metres per second
    float idlePitch = 0.8f;
    float pitchPerSpeed = 0.06f; // added per metre per second
    float maxPitch = 2.0f;

    bool braking() const { return braking_; }
    float lean() const { return lean_; }

    static void describe(TypeBuilder<CarLook>& t);

protected:
    void update() override;

private:
    float lean_ = 0;
    bool braking_ = false;
};

} // namespace errands
