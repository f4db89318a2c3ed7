/*
 * When a collider tagged "PlayerCar" enters, makes the body on this component's own object
 * kinematic and then calls LevelComplete with 2. The body is looked up first, so a missing one
 * throws before any completion is reported.
 */
#include "activities/CarTriggerEnterMarket.h"

#include "flow/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace errands {

void CarTriggerEnterMarket::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("PlayerCar")) {
        return;
    }
    RigidBody* body = object().getComponent<RigidBody>();
    if (!body) {
        throw MissingReference(identify() + " has no RigidBody on its object");
    }
    body->isKinematic = true;
    GameManager::instance->LevelComplete(2);
}

void CarTriggerEnterMarket::describe(TypeBuilder<CarTriggerEnterMarket>& t) {
    (void)t;
}

} // namespace errands
