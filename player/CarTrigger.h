#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

namespace errands {

class RigidBody;
class VehicleInput;

// Getting into the player's car and out of it again, on a trigger volume around the car: the enter button is
// offered while the walking player stands in the volume; Enter and Exit switch cameras, figures and controls
// and hand the car to the vehicle's player input (the scene binds them to the two buttons).
class CarTrigger : public Component {
public:
    Ref<Button> EnterButton;
    Ref<Button> ExitBtn;
    Ref<SceneObject> PlayCam;
    Ref<SceneObject> VehCam;
    Ref<SceneObject> DummyPlayer;
    Ref<SceneObject> Player;
    Ref<SceneObject> Partical;
    Ref<SceneObject> PlayerControl;
    Ref<SceneObject> CarControl;
    // Carries the vehicle's VehicleInput and a RigidBody.
    Ref<SceneObject> car;
    // Where the walking player is put (position and rotation) on getting out.
    Ref<SceneObject> PlayerPosition;

    void Enter();
    void Exit();

    static void describe(TypeBuilder<CarTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

private:
    // Where she steps out and which way she faces: at PlayerPosition unless a wall or a building is there (the car
    // parked against it), else the same spot on the other side, else behind the car.
    void exitSpot(Vec3& position, Quat& rotation) const;
    Task WaitEnter();
    Task WaitExit();
    Task Wait();
    VehicleInput& carInput() const;
    RigidBody& carBody() const;
};

} // namespace errands
