#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/TypeRegistry.h"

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
