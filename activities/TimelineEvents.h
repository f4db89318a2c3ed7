#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Chains the story on cutscenes: turns a cutscene switching this object on and off into scene events.
class TimelineEvents : public Component {
public:
    SceneEvent OnTimelineStart;
    SceneEvent OnTimelineEnd;

    static void describe(TypeBuilder<TimelineEvents>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace errands
