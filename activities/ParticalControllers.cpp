/*
 * Passes an entry by a collider tagged "Player" or "car" on to the zone held in zoneparticle, one
 * step per entry.
 */
#include "activities/ParticalControllers.h"
#include "platform/core/Log.h"

#include "activities/ZoneParitcles.h"
#include "platform/core/SceneObject.h"

namespace errands {

void ParticalControllers::onTriggerEnter(Collider& other) {
    const SceneObject& visitor = other.object();
    if (!visitor.compareTag("Player") && !visitor.compareTag("car")) {
        return;
    }
    // Looked up again on each accepted entry; an object without the component raises an error that
    // names its path.
    ZoneParitcles* zone = zoneparticle->getComponent<ZoneParitcles>();
    if (!zone) {
        throw MissingReference(inQuotes(zoneparticle->path()) + " has no ZoneParitcles");
    }
    zone->ActivateNextParticle();
}

void ParticalControllers::describe(TypeBuilder<ParticalControllers>& t) {
    t.field("zoneparticle", &ParticalControllers::zoneparticle);
}

} // namespace errands
