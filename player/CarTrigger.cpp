/*
 * Switches the player between walking and driving. The trigger callbacks only show or hide the
 * enter button; Enter and Exit swap the cameras, the figures and the car's physics state directly,
 * while the tasks they start swap the two sets of controls with a gap in between. Exit also asks
 * exitSpot for a free place before it moves the player there.
 */
#include "player/CarTrigger.h"

#include "platform/core/Log.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/FollowCamera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleInput.h"

#include <cmath>

namespace errands {

namespace {
constexpr float kControlsGap = 0.5f;
// Longer than kControlsGap, so the second switch-off of the car's input comes about half a second
// after the walking controls are back.
constexpr float kInputOffAgain = 1.0f;
} // namespace

// Throws instead of returning null, so callers use the result unchecked. The reference to the car
// itself must already be set.
VehicleInput& CarTrigger::carInput() const {
    auto* input = car->getComponent<VehicleInput>();
    if (!input) {
        throw MissingReference("the car " + inQuotes(car->path()) + " has no VehicleInput");
    }
    return *input;
}

RigidBody& CarTrigger::carBody() const {
    auto* body = car->getComponent<RigidBody>();
    if (!body) {
        throw MissingReference("the car " + inQuotes(car->path()) + " has no RigidBody");
    }
    return *body;
}

void CarTrigger::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        EnterButton->object().setActive(true);
    }
}

void CarTrigger::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Player")) {
        EnterButton->object().setActive(false);
    }
}

void CarTrigger::Enter() {
    PlayCam->setActive(false);
    Player->setActive(false);
    VehCam->setActive(true);
    DummyPlayer->setActive(true);
    startTask("WaitEnter", WaitEnter());
    EnterButton->object().setActive(false);
    Partical->setActive(false);
    ExitBtn->object().setActive(true);
    carInput().setEnabled(true);
    // A kinematic body is not moved by forces, so the car can only drive once this is off; Exit
    // turns it on again to hold the parked car still.
    carBody().isKinematic = false;
}

void CarTrigger::Exit() {
    VehCam->setActive(false);
    startTask("WaitExit", WaitExit());
    PlayCam->setActive(true);
    Player->setActive(true);
    DummyPlayer->setActive(false);
    ExitBtn->object().setActive(false);
    Partical->setActive(true);
    Vec3 position;
    Quat rotation;
    exitSpot(position, rotation);
    Player->setPositionAndRotation(position, rotation);
    // The walking camera comes back looking the way the car faced, so up still means on down the road.
    if (auto* camera = PlayCam->getComponent<FollowCamera>()) {
        camera->LookAlong(car);
    }
    carBody().isKinematic = true;
    startTask("Wait", Wait());
}

void CarTrigger::exitSpot(Vec3& position, Quat& rotation) const {
    // Filled in before the search, so that she still gets PlayerPosition's place and facing when
    // none of the three tries is free.
    position = PlayerPosition->position();
    rotation = PlayerPosition->rotation();
    // In the car's own space, mirroring to the other side is just a change of sign on x, whichever
    // way the car is parked.
    const Vec3 local = car->inverseTransformPoint(position);
    // Her middle's height above the spot, and her radius with a little room.
    constexpr float kMiddle = 0.9f;
    constexpr float kRoom = 0.35f;
    auto& physics = engine().ensureSystem<PhysicsWorld>();
    const Vec3 centre = car->position();
    auto free = [&](Vec3 spot) {
        // The sweep starts over the car's centre at the height of her middle, not at the spot, so
        // a wall standing between the car and the spot rules it out too. It runs kRoom past the
        // spot to leave space for her body.
        const Vec3 from{centre.x, spot.y + kMiddle, centre.z};
        const Vec3 to = spot + Vec3{0, kMiddle, 0};
        const Vec3 way = to - from;
        const float length = way.length();
        // A spot within a millimetre of the start gives no usable direction to sweep in, so it
        // counts as free without a cast.
        return length < 1e-3f || !physics.sphereCast(from, kRoom, way, length + kRoom, &*car);
    };
    // For a door spot at local (-1.5, 0, 0.2) the tries are that spot, then (1.5, 0, 0.2), then
    // (0, 0, -4) behind the car, as -1.5 - 2.5 = -4.
    const Vec3 tries[] = {local, {-local.x, local.y, local.z}, {0, local.y, -std::fabs(local.x) - 2.5f}};
    for (const Vec3& t : tries) {
        const Vec3 spot = car->transformPoint(t);
        if (free(spot)) {
            // Compared by address: the first try keeps PlayerPosition's own rotation, and only the
            // two fallbacks work one out.
            if (&t != &tries[0]) {
                // Facing away from the car, as at the door.
                const Vec3 away = spot - centre;
                // Yaw in degrees measured from +z towards +x, so an offset of (2, 0, 0) from the
                // car gives 90.
                rotation = Quat::angleAxis(std::atan2(away.x, away.z) * 57.2957795f, Vec3::up());
            }
            position = spot;
            return;
        }
    }
}

// Neither set of controls is shown for the gap, so a held stick does not carry over into the other mode.
Task CarTrigger::WaitEnter() {
    PlayerControl->setActive(false);
    carInput().setEnabled(true);
    co_await waitSeconds(kControlsGap);
    CarControl->setActive(true);
}

Task CarTrigger::WaitExit() {
    CarControl->setActive(false);
    carInput().setEnabled(false);
    co_await waitSeconds(kControlsGap);
    PlayerControl->setActive(true);
}

Task CarTrigger::Wait() {
    co_await waitSeconds(kInputOffAgain);
    carInput().setEnabled(false);
}

void CarTrigger::describe(TypeBuilder<CarTrigger>& t) {
    t.field("EnterButton", &CarTrigger::EnterButton)
        .field("ExitBtn", &CarTrigger::ExitBtn)
        .field("PlayCam", &CarTrigger::PlayCam)
        .field("VehCam", &CarTrigger::VehCam)
        .field("DummyPlayer", &CarTrigger::DummyPlayer)
        .field("Player", &CarTrigger::Player)
        .field("Partical", &CarTrigger::Partical)
        .field("PlayerControl", &CarTrigger::PlayerControl)
        .field("CarControl", &CarTrigger::CarControl)
        .field("car", &CarTrigger::car)
        .field("PlayerPosition", &CarTrigger::PlayerPosition)
        .op("Enter", &CarTrigger::Enter)
        .op("Exit", &CarTrigger::Exit);
}

} // namespace errands
