/*
 * Asks ActivityManager for the route at each entry of a collider tagged "car", so a changed
 * currentwaypoint counts from the next entry; with none set, nothing happens.
 */
#include "activities/WayPointsONOFF.h"

#include "activities/ActivityManager.h"
#include "activities/WayPointContainer.h"
#include "platform/core/SceneObject.h"

namespace errands {

void WayPointsONOFF::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("car")) {
        return;
    }
    if (WayPointContainer* route = ActivityManager::Instance()->currentwaypoint.get()) {
        route->ActiviteWayPoint();
    }
}

void WayPointsONOFF::describe(TypeBuilder<WayPointsONOFF>& t) {
    (void)t;
}

} // namespace errands
