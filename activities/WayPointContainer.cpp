/*
 * Walks CurrentWayPoint along the WayPoint list, switching the old entry off before the next one
 * on. start replaces any MaxWayPoint from the scene with the list's real length.
 */
#include "activities/WayPointContainer.h"

#include "platform/core/SceneObject.h"

namespace errands {

void WayPointContainer::start() {
    MaxWayPoint = static_cast<std::int32_t>(WayPoint.size());
}

void WayPointContainer::ActiviteWayPoint() {
    if (CurrentWayPoint < 0 || static_cast<std::size_t>(CurrentWayPoint) >= WayPoint.size()) {
        return;
    }
    WayPoint[static_cast<std::size_t>(CurrentWayPoint)]->setActive(false);
    // Also steps past the last entry: with 3 waypoints the index ends at 3, where the check at the
    // top turns further calls away.
    ++CurrentWayPoint;
    // MaxWayPoint may come from the scene before start() runs; never read past the array.
    if (CurrentWayPoint < MaxWayPoint && static_cast<std::size_t>(CurrentWayPoint) < WayPoint.size()) {
        WayPoint[static_cast<std::size_t>(CurrentWayPoint)]->setActive(true);
    }
}

void WayPointContainer::describe(TypeBuilder<WayPointContainer>& t) {
    t.field("WayPoint", &WayPointContainer::WayPoint)
        .field("CurrentWayPoint", &WayPointContainer::CurrentWayPoint)
        .field("MaxWayPoint", &WayPointContainer::MaxWayPoint)
        .op("ActiviteWayPoint", &WayPointContainer::ActiviteWayPoint);
}

} // namespace errands
