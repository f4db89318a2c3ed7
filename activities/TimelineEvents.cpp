/*
 * Relays enabling and disabling of this component as OnTimelineStart and OnTimelineEnd, once for
 * each switch on or off.
 */
#include "activities/TimelineEvents.h"

namespace errands {

void TimelineEvents::onEnable() {
    OnTimelineStart.invoke();
}

void TimelineEvents::onDisable() {
    OnTimelineEnd.invoke();
}

void TimelineEvents::describe(TypeBuilder<TimelineEvents>& t) {
    t.field("OnTimelineStart", &TimelineEvents::OnTimelineStart).field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

} // namespace errands
