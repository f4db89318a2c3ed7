#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A longer way back from the son's dance to walking, for a button of the scene: after the whole dance the mother
// and the ATM zone come back, without the walking controls, the ATM dialogue or a reset of the figures.
class BallMsgPnalEvents : public Component {
public:
    static constexpr float kDanceLength = 15;

    Ref<SceneObject> MomPlayer;
    Ref<SceneObject> AtmTrigger;
    Ref<SceneObject> PCam;
    Ref<SceneObject> Cam;
    Ref<SceneObject> BallColld;
    Ref<SceneObject> danceboy;

    void buttonClickEvent();

    static void describe(TypeBuilder<BallMsgPnalEvents>& t);

private:
    Task Dance();
};

} // namespace errands
