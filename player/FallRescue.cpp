#include "player/FallRescue.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Vehicle.h"
#include "platform/ui/UiElements.h"

#include <cmath>

namespace errands {

namespace {
// A car whose up points less upward than this lies on its side or its roof.
constexpr float kTippedUp = 0.3f;

float yawOf(const SceneObject& o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}
} // namespace

void FallRescue::update() {
    check();
    if (noticeLeft_ > 0) {
        noticeLeft_ -= engine().time().unscaledDeltaTime();
        if (noticeLeft_ <= 0) {
            if (SceneObject* n = notice.get()) {
                n->setActive(false);
            }
        }
    }
}

bool FallRescue::standing(SceneObject& o) const {
    // The component's own answer first: it is cheap, and the casts below are not.
    if (const auto* character = o.getComponent<CharacterController>(); character && !character->isGrounded()) {
        return false;
    }
    if (const auto* vehicle = o.getComponent<Vehicle>()) {
        // A car counts as on the road only on its wheels, upright.
        if (vehicle->wheelsOnGround() < 3 || o.up().y <= 0.9f) {
            return false;
        }
    }
    // Firmly: with ground straight under its middle, not hanging over an edge it is about to slide off.
    auto& physics = engine().ensureSystem<PhysicsWorld>();
    for (const Vec3 side : {Vec3{0.3f, 0, 0}, Vec3{-0.3f, 0, 0}, Vec3{0, 0, 0.3f}, Vec3{0, 0, -0.3f}}) {
        if (!physics.sphereCast(o.position() + side + Vec3{0, 0.5f, 0}, 0.05f, Vec3{0, -1, 0}, 2.5f, &o)) {
            return false;
        }
    }
    return true;
}

bool FallRescue::heldByWatched(const SceneObject& o) const {
    // A held thing (the trolley she pushes) moves with its holder: put back on its own, it would be dragged
    // along when the holder is put back.
    for (const SceneObject* up = o.parent(); up; up = up->parent()) {
        for (const auto& w : watched) {
            if (w.get() == up) {
                return true;
            }
        }
    }
    return false;
}

void FallRescue::check() {
    spots_.resize(watched.size());
    // Where each one stands is looked at four times a second: enough for a spot to go back to, and far cheaper
    // than four casts per object every frame. A fall is looked for every frame.
    const float now = engine().time().time();
    const bool sample = !sampled_ || now - lastSample_ >= kSampleSeconds || now < lastSample_;
    if (sample) {
        sampled_ = true;
        lastSample_ = now;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
        SceneObject* o = watched[i].get();
        if (!o || o->isDestroyed() || !o->activeInHierarchy() || heldByWatched(*o)) {
            continue;
        }
        Spot& spot = spots_[i];
        // Tipped over, a car cannot drive on: as stuck as a fall, whatever the height.
        const bool tipped = o->getComponent<Vehicle>() && o->up().y < kTippedUp;
        spot.tipped = tipped ? spot.tipped + engine().time().deltaTime() : 0.0f;
        if (tipped && spot.known && spot.tipped >= tippedSeconds && o->position().y >= fallHeight) {
            spot.tipped = 0;
            rescue(*o, spot, tippedMessage);
            Log::info("\"" + o->name() + "\" lay tipped over and is back on its wheels");
        } else if (o->position().y < fallHeight) {
            if (spot.known) {
                rescue(*o, spot, message);
                Log::info("\"" + o->name() + "\" fell off the map and is back on the ground");
            } else if (!spot.warned) {
                spot.warned = true;
                Log::warning("FallRescue: \"" + o->name() + "\" fell before it ever stood on the ground");
            }
        } else if ((sample || !spot.known) && standing(*o)) {
            spot.known = true;
            spot.position = o->position();
            spot.yaw = yawOf(*o);
        }
    }
}

void FallRescue::rescue(SceneObject& o, const Spot& spot, const std::string& line) {
    o.setPosition(spot.position + Vec3{0, dropHeight, 0});
    o.setRotation(Quat::angleAxis(spot.yaw, Vec3::up()));
    if (auto* body = o.getComponent<RigidBody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    ++rescues_;
    if (SceneObject* n = notice.get()) {
        if (auto* label = n->getComponent<TextLabel>()) {
            label->text = line;
        }
        n->setActive(true);
        noticeLeft_ = noticeSeconds;
    }
}

void FallRescue::describe(TypeBuilder<FallRescue>& t) {
    t.field("watched", &FallRescue::watched)
        .field("fallHeight", &FallRescue::fallHeight)
        .field("dropHeight", &FallRescue::dropHeight)
        .field("notice", &FallRescue::notice)
        .field("message", &FallRescue::message)
        .field("noticeSeconds", &FallRescue::noticeSeconds)
        .field("tippedSeconds", &FallRescue::tippedSeconds)
        .field("tippedMessage", &FallRescue::tippedMessage)
        .op("Check", &FallRescue::check);
}

} // namespace errands
