#include "activities/ActivityTypes.h"

#include "activities/Activity.h"
#include "activities/ActivityManager.h"
#include "activities/Cutscene.h"
#include "activities/TimelineManager.h"
#include "activities/WayPointContainer.h"

namespace errands {

void registerActivityTypes(TypeRegistry& registry) {
    registerCutsceneEnum(registry);
    registry.add<ActivityManager>("ActivityManager");
    registry.add<Activity>("Activity");
    registry.add<WayPointContainer>("WayPointContainer");
    registry.add<TimelineManager>("TimelineManager");
}

} // namespace errands
