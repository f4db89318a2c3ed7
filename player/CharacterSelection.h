#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <vector>

namespace errands {

// The sports shop's choice of a ball.
// It holds the son's figures (its object's children; the first stands for no choice),
// the figure of the chosen ball with that ball taken off the display, the confirmation, the dance, and the way
// back to walking with the ATM zone switched on.
class CharacterSelection : public Component {
public:
    static constexpr int kBalls = 4;

    Ref<SceneObject> MomPlayer;
    Ref<SceneObject> AtmTrigger;
    Ref<SceneObject> PCam;
    Ref<SceneObject> Cam;
    Ref<SceneObject> BallColld;
    Ref<SceneObject> AtmDialouge;
    Ref<SceneObject> BallMsgPnal;
    Ref<SceneObject> ballPnal;
    // The balls on display: 1 football, 2 basketball, 3 rugby ball, 4 tennis ball, and their animators.
    Ref<SceneObject> FootBall;
    Ref<SceneObject> RugbyBall;
    Ref<SceneObject> BasketBall;
    Ref<SceneObject> TennisBall;
    Ref<Animator> Anim, Anim1, Anim2, Anim3;
    // Its animator's bool "Happy" starts the dance.
    Ref<SceneObject> BoyDance;
    Ref<SceneObject> danceboy;
    // The panel's Buy button, when the scene names it: it takes clicks only while a ball is chosen.
    Ref<Button> BuyButton;

    // 1 to 4 show that ball's figure; 0 hides the figure shown.
    void Select(std::int32_t index);
    // Asks to confirm the chosen ball; with none chosen there is nothing to buy and the panel stays.
    void WaitMsgPnal();
    void MsgPnal_Yes();
    void MsgPnal_No();

    // The figure shown, as an index into the children collected at the start.
    std::int32_t selectedIndex() const { return SelectIndex; }

    static void describe(TypeBuilder<CharacterSelection>& t);

protected:
    void start() override;

private:
    void offerBuy();
    Task BoyDance1();
    Task ATMTRigger();

    std::vector<Ref<SceneObject>> Models;
    std::int32_t SelectIndex = 0;
};

} // namespace errands
