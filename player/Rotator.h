#pragma once

#include "platform/animation/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Turns its object about the vertical axis every frame by `speed` times the curve's value at the time the rotator
// has run, whatever the frame time; any tilt about x or z goes in the first frame.
class Rotator : public Component {
public:
    Curve curve;
    float speed = 0; // degrees per frame per unit of curve value

    static void describe(TypeBuilder<Rotator>& t);

protected:
    void update() override;

private:
    float time = 0;
};

} // namespace errands
