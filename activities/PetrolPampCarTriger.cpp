/*
 * Invokes Triggerevents when a collider tagged "car" enters; other visitors are ignored, and a
 * repeated entry fires it again.
 */
#include "activities/PetrolPampCarTriger.h"

#include "platform/core/SceneObject.h"

namespace errands {

void PetrolPampCarTriger::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("car")) {
        Triggerevents.invoke();
    }
}

void PetrolPampCarTriger::describe(TypeBuilder<PetrolPampCarTriger>& t) {
    t.field("Triggerevents", &PetrolPampCarTriger::Triggerevents);
}

} // namespace errands
