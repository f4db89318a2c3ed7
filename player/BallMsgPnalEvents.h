#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The "Let him play instead" way back from the son's dance.
// For a button of the scene, a longer way back to walking: after the whole dance the mother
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
