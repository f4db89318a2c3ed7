#include "shopping/TrollyColliders.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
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
    // Her capsule stops at a shelf, the trolley ahead of her would not: a step or a turn that puts it into
    // something is taken back. One taken in a tight spot may move freely until it is clear.
    SceneObject* mother = Parent.get();
    if (!mother || !Child || Child->parent() != mother) {
        return;
    }
    if (clearKnown_ && meetsSomething()) {
        // Slide: keep as much of the step as leaves it clear — all of it without the turn, then along x or z
        // alone (the market's shelves and walls run along them) — else stay where it was clear.
        const Vec3 step = mother->position() - clearPosition_;
        const Vec3 tries[] = {step, {step.x, 0, 0}, {0, 0, step.z}};
        bool slid = false;
        mother->setRotation(clearRotation_);
        for (const Vec3& t : tries) {
            mother->setPosition(clearPosition_ + t);
            if (!meetsSomething()) {
                slid = true;
                break;
            }
        }
        if (!slid) {
            mother->setPosition(clearPosition_);
        }
    }
    if (!meetsSomething()) {
        clearKnown_ = true;
        clearPosition_ = mother->position();
        clearRotation_ = mother->rotation();
    }
}

bool TrollyColliders::meetsSomething() const {
    SceneObject& mother = *Parent;
    auto& physics = engine().ensureSystem<PhysicsWorld>();
    const float h = Size.y * 0.5f;
    const Vec3 from = mother.position() + Vec3{0, h, 0};
    // Its corners and the middles of its sides, looked for from her middle (she and the trolley are passed by).
    for (const float x : {-0.5f, 0.5f}) {
        for (const float z : {-0.5f, 0.0f, 0.5f}) {
            const Vec3 to = Child->transformPoint({x * Size.x, h, z * Size.z});
            const Vec3 way = to - from;
            const float length = way.length();
            if (length > 1e-3f && physics.sphereCast(from, 0.05f, way, length, &mother)) {
                return true;
            }
        }
    }
    return false;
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
    clearKnown_ = false;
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
        .field("Size", &TrollyColliders::Size)
        .op("TrollyPicker", &TrollyColliders::TrollyPicker)
        .op("TrollyLeave", &TrollyColliders::TrollyLeave);
}

} // namespace errands
