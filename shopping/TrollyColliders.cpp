#include "shopping/TrollyColliders.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "shopping/ShoppingHelpers.h"

namespace errands {

void TrollyColliders::start() {
    TrollyPickerBtn = GameManager::instance->TrollyPickBtn;
    TrollyLeaveBtn = GameManager::instance->TrollyLeaveButton;
    DropBtn = GameManager::instance->Drop;
}

void TrollyColliders::update() {
    // The frame after the let-go brought no enter: she stood outside, the next enter is a walk up.
    if (letGo_ == LetGo::Pending && engine().time().frameCount() > letGoFrame_) {
        letGo_ = LetGo::None;
    }
}

void TrollyColliders::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) {
        return;
    }
    if (letGo_ == LetGo::Pending || letGo_ == LetGo::Inside) {
        // Still where she let go of it: no take until she steps out and back in.
        letGo_ = LetGo::Inside;
    } else {
        TrollyPickerBtn->object().setActive(true);
        bindOnly(*TrollyPickerBtn, this, &TrollyColliders::TrollyPicker);
    }
    // Goods in the hands go into the trolley; the drop stays bound to the item picked last.
    DropBtn->object().setActive(PlayerHands->childCount() > 0);
}

void TrollyColliders::onTriggerLeave(Collider& other) {
    // Once she pushes the trolley its volume moves with her, and the engine stops counting her as inside: she
    // has not walked away from it.
    if (!other.object().compareTag("Player") || object().isDescendantOf(other.object())) {
        return;
    }
    letGo_ = LetGo::None;
    TrollyPickerBtn->object().setActive(false);
    TrollyPickerBtn->onClick.removeAllListeners();
    DropBtn->object().setActive(false);
}

void TrollyColliders::TrollyPicker() {
    animatorOf(Player).setLayerWeight(kPushLayer, 1.0f);
    TrollyPickerBtn->object().setActive(false);
    bindOnly(*TrollyLeaveBtn, this, &TrollyColliders::TrollyLeave);
    TrollyLeaveBtn->object().setActive(true);
    Child->setParent(&*Parent, true);
    Child->setLocalPosition(Pos);
    Child->setLocalEulerAngles(Rot);
    OnPick.invoke();
}

void TrollyColliders::TrollyLeave() {
    animatorOf(Player).setLayerWeight(kPushLayer, 0.0f);
    Child->setParent(nullptr, true);
    TrollyLeaveBtn->object().setActive(false);
    letGo_ = LetGo::Pending;
    letGoFrame_ = engine().time().frameCount();
    OnDrop.invoke();
}

void TrollyColliders::describe(TypeBuilder<TrollyColliders>& t) {
    t.field("OnPick", &TrollyColliders::OnPick)
        .field("OnDrop", &TrollyColliders::OnDrop)
        .field("Player", &TrollyColliders::Player)
        .field("bottle", &TrollyColliders::bottle)
        .field("TrollyPickerBtn", &TrollyColliders::TrollyPickerBtn)
        .field("TrollyLeaveBtn", &TrollyColliders::TrollyLeaveBtn)
        .field("DropBtn", &TrollyColliders::DropBtn)
        .field("Child", &TrollyColliders::Child)
        .field("Parent", &TrollyColliders::Parent)
        .field("Pos", &TrollyColliders::Pos)
        .field("Rot", &TrollyColliders::Rot)
        .field("PlayerHands", &TrollyColliders::PlayerHands)
        .op("TrollyPicker", &TrollyColliders::TrollyPicker)
        .op("TrollyLeave", &TrollyColliders::TrollyLeave);
}

} // namespace errands
