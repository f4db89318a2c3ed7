#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace errands {

// The route of one activity: a chain of waypoints of which one is shown at a time.
class WayPointContainer : public Component {
public:
    std::vector<Ref<SceneObject>> WayPoint;
    std::int32_t CurrentWayPoint = 0;
    std::int32_t MaxWayPoint = 0; // the length of WayPoint, set on the first frame the activity is active

    // Hides the shown waypoint and shows the next one; nothing once the route is finished.
    void ActiviteWayPoint();

    static void describe(TypeBuilder<WayPointContainer>& t);

protected:
    void start() override;
};

} // namespace errands
