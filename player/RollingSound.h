#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The sound of something on wheels (the trolley): the AudioSource on the same object plays, looped, while the
// object moves over the ground faster than `minSpeed`, and stops once it has stood still for `holdSeconds` (so a
// stride's unevenness does not stutter it) or the game is paused. A jump of more than `maxSpeed` is a placement,
// not rolling.
class RollingSound : public Component {
public:
    float minSpeed = 0.3f; // metres per second
    float maxSpeed = 15;   // metres per second
    float holdSeconds = 0.15f;

    bool rolling() const { return rolling_; }

    static void describe(TypeBuilder<RollingSound>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void setRolling(bool on);

    Vec3 last_;
    bool hasLast_ = false;
    bool rolling_ = false;
    float still_ = 0;
};

} // namespace errands
