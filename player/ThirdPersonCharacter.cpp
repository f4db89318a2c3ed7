/*
 * Turns the run and upper-hand switches into animator state, and reads that state back to choose
 * the speed and the carrying pose. The class keeps no copy of either switch, so the animator is
 * what to inspect or change. The switches throw without an animator, while the speed query falls
 * back to walking.
 */
#include "player/ThirdPersonCharacter.h"
#include "platform/core/Log.h"

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace errands {

Animator& ThirdPersonCharacter::requireAnimator() const {
    Animator* a = animator();
    if (!a) {
        throw MissingReference("the character " + inQuotes(object().path()) + " has no Animator");
    }
    return *a;
}

void ThirdPersonCharacter::Run(bool RunStatus) {
    requireAnimator().setBool("Run", RunStatus);
}

void ThirdPersonCharacter::UpperHandOn() {
    requireAnimator().setLayerWeight(kUpperHandLayer, 1.0f);
}

void ThirdPersonCharacter::UpperHandOff() {
    requireAnimator().setLayerWeight(kUpperHandLayer, 0.0f);
}

float ThirdPersonCharacter::moveSpeed() const {
    const Animator* a = animator();
    const bool running = a && a->hasParameter("Run") && a->getBool("Run");
    return running ? runSpeed : walkSpeed;
}

void ThirdPersonCharacter::updateAnimator(Animator& animator, float dt) {
    CharacterController::updateAnimator(animator, dt);
    // An animator without this parameter still gets the base class's update above.
    if (!animator.hasParameter("Carrying")) {
        return;
    }
    const SceneObject* hand = object().findChild("Hand");
    const bool holding = hand && hand->childCount() > 0;
    // The count is tested before the weight is read, since layer 2 exists only from three layers
    // up. With an item in hand, weight 0 gives carrying and weight 1 does not.
    const bool bothHands = animator.layerCount() > kUpperHandLayer && animator.getLayerWeight(kUpperHandLayer) > 0;
    animator.setBool("Carrying", holding && !bothHands);
}

void ThirdPersonCharacter::describe(TypeBuilder<ThirdPersonCharacter>& t) {
    t.base<CharacterController>()
        .field("runSpeed", &ThirdPersonCharacter::runSpeed)
        .op("Run", &ThirdPersonCharacter::Run)
        .op("UpperHandOn", &ThirdPersonCharacter::UpperHandOn)
        .op("UpperHandOff", &ThirdPersonCharacter::UpperHandOff);
}

} // namespace errands
