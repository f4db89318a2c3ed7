/*
 * Measures on each update how far the object moved over the ground and turns that into a speed,
 * which starts or stops the looped AudioSource beside it. The switch acts only on a change of
 * state, so play and stop are not repeated every frame.
 */
#include "player/RollingSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace errands {

void RollingSound::onEnable() {
    hasLast_ = false;
    still_ = 0;
}

void RollingSound::onDisable() {
    setRolling(false);
}

void RollingSound::update() {
    const float dt = engine().time().deltaTime();
    const Vec3 at = object().position();
    if (dt <= 0) {
        setRolling(false);
        return;
    }
    // The first update after enabling has no earlier position, so it counts as no movement.
    Vec3 moved = hasLast_ ? at - last_ : Vec3{};
    moved.y = 0;
    last_ = at;
    hasLast_ = true;
    const float speed = moved.length() / dt;
    // With dt 0.02, moving 0.1 is speed 5 and rolls; moving 1 is speed 50 and adds to the still
    // time.
    if (speed > minSpeed && speed < maxSpeed) {
        still_ = 0;
        setRolling(true);
    } else if ((still_ += dt) >= holdSeconds) {
        setRolling(false);
    }
}

void RollingSound::setRolling(bool on) {
    if (rolling_ == on) {
        return;
    }
    rolling_ = on;
    if (auto* sound = object().getComponent<AudioSource>()) {
        if (on) {
            sound->loop = true;
            sound->play();
        } else {
            sound->stop();
        }
    }
}

void RollingSound::describe(TypeBuilder<RollingSound>& t) {
    t.field("minSpeed", &RollingSound::minSpeed)
        .field("maxSpeed", &RollingSound::maxSpeed)
        .field("holdSeconds", &RollingSound::holdSeconds);
}

} // namespace errands
