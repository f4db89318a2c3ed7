/*
 * When a collider tagged "car" enters, makes the body on the cartrig object kinematic, so that
 * forces no longer move it; nothing here turns that back.
 */
#include "activities/CARRRRRRRR.h"
#include "platform/core/Log.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace errands {

void CARRRRRRRR::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("car")) {
        return;
    }
    RigidBody* body = cartrig->getComponent<RigidBody>();
    if (!body) {
        throw MissingReference(inQuotes(cartrig->path()) + " has no RigidBody");
    }
    body->isKinematic = true;
}

void CARRRRRRRR::describe(TypeBuilder<CARRRRRRRR>& t) {
    t.field("cartrig", &CARRRRRRRR::cartrig);
}

} // namespace errands
