#include "shopping/ItomsTrigger.h"
#include "platform/core/Log.h"

#include "flow/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/ParticleEffect.h"
#include "shopping/ShoppingHelpers.h"

namespace errands {

namespace {
constexpr float kHandOver = 1.0f;
} // namespace

void ItomsTrigger::start() {
    PickBtn = GameManager::instance->pick;
    Dropbtn = GameManager::instance->Drop;
}

void ItomsTrigger::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) {
        return;
    }
    // Goods go into the trolley: without one there is nothing to pick, whatever another item offered.
    if (!Player->findChild(kTrolleyName)) {
        PickBtn->object().setActive(false);
        return;
    }
    PickBtn->object().setActive(true);
    bindOnly(*PickBtn, this, &ItomsTrigger::Pick);
}

// The engine also reports a leave when the volume itself is switched off (the marker's collider after a pick);
// she has not walked out then, and another item may own the pick button by now.
bool ItomsTrigger::volumeLive() const {
    for (const Collider* c : object().getComponents<Collider>()) {
        if (c->isTrigger() && c->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

void ItomsTrigger::onTriggerLeave(Collider& other) {
    if (!other.object().compareTag("Player") || !volumeLive()) {
        return;
    }
    PickBtn->object().setActive(false);
    PickBtn->onClick.removeAllListeners();
}

void ItomsTrigger::Pick() {
    // Hiding the button is what stops a second click from starting a second pick.
    PickBtn->object().setActive(false);
    startTask("WaitPick", WaitPick());
}

void ItomsTrigger::Drop() {
    Dropbtn->object().setActive(false);
    startTask("WaitDrop", WaitDrop());
}

Task ItomsTrigger::WaitPick() {
    co_await waitSeconds(kHandOver);
    itom->setParent(&*PlayerHands, false);
    itom->setLocalPosition(Pos);
    itom->setLocalEulerAngles(Rot);
    itom->setLocalScale(Scale);
    Dropbtn->object().setActive(true);
    bindOnly(*Dropbtn, this, &ItomsTrigger::Drop);
    // The marker stays where it is but no longer reacts or sparkles.
    auto* box = partical->getComponent<BoxCollider>();
    if (!box) {
        throw MissingReference("the marker " + inQuotes(partical->path()) + " has no BoxCollider");
    }
    box->setEnabled(false);
    auto* effect = partical->getComponent<ParticleEffect>();
    if (!effect) {
        throw MissingReference("the marker " + inQuotes(partical->path()) + " has no ParticleEffect");
    }
    effect->setEmission(false);
}

Task ItomsTrigger::WaitDrop() {
    co_await waitSeconds(kHandOver);
    itom->setParent(nullptr);
    itom->setActive(false);
    realitom->setActive(true);
    TaskEnd.invoke();
}

void ItomsTrigger::describe(TypeBuilder<ItomsTrigger>& t) {
    t.field("PickBtn", &ItomsTrigger::PickBtn)
        .field("Dropbtn", &ItomsTrigger::Dropbtn)
        .field("TaskEnd", &ItomsTrigger::TaskEnd)
        .field("PlayerHands", &ItomsTrigger::PlayerHands)
        .field("Pos", &ItomsTrigger::Pos)
        .field("Rot", &ItomsTrigger::Rot)
        .field("Scale", &ItomsTrigger::Scale)
        .field("partical", &ItomsTrigger::partical)
        .field("itom", &ItomsTrigger::itom)
        .field("realitom", &ItomsTrigger::realitom)
        .field("Player", &ItomsTrigger::Player)
        .op("Pick", &ItomsTrigger::Pick)
        .op("Drop", &ItomsTrigger::Drop);
}

} // namespace errands
