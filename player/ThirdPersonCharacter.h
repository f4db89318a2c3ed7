#pragma once

#include "platform/core/TypeRegistry.h"
#include "platform/physics/CharacterController.h"

namespace errands {

class Animator;

// The mother's character: the engine's walking character with the game's run switch and upper-body pose switch,
// which the scene binds to buttons and scene events. Her animator is the one on the same object.
class ThirdPersonCharacter : public CharacterController {
public:
    // Metres per second at full stick while the animator's "Run" is on: headless, no running clip carries her
    // faster, so the character does.
    NonNegative runSpeed = 4.5f;

    // Sets the animator bool "Run".
    void Run(bool RunStatus);
    // Weight of animator layer 2 (the hands' upper-body pose) to 1 / to 0.
    void UpperHandOn();
    void UpperHandOff();

    static constexpr int kUpperHandLayer = 2;

    static void describe(TypeBuilder<ThirdPersonCharacter>& t);

protected:
    float moveSpeed() const override;
    // Also "Carrying" (when the animator has it): something hangs on the "Hand" child while the hands' upper-body
    // pose is off, so she holds it in one hand.
    void updateAnimator(Animator& animator, float dt) override;

private:
    Animator& requireAnimator() const;
};

} // namespace errands
