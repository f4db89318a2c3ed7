/*
 * Waits out a fixed delay after the button's click, then hands the scene back to the mother by
 * switching six objects.
 */
#include "player/BallMsgPnalEvents.h"

#include "platform/core/SceneObject.h"

namespace errands {

void BallMsgPnalEvents::buttonClickEvent() {
    startTask("Dance", Dance());
}

Task BallMsgPnalEvents::Dance() {
    co_await waitSeconds(kDanceLength);
    // No wait separates these switches, so they take effect together; PCam goes on before Cam goes
    // off, which leaves no moment without either.
    MomPlayer->setActive(true);
    AtmTrigger->setActive(true);
    danceboy->setActive(false);
    PCam->setActive(true);
    Cam->setActive(false);
    BallColld->setActive(false);
}

void BallMsgPnalEvents::describe(TypeBuilder<BallMsgPnalEvents>& t) {
    t.field("MomPlayer", &BallMsgPnalEvents::MomPlayer)
        .field("AtmTrigger", &BallMsgPnalEvents::AtmTrigger)
        .field("PCam", &BallMsgPnalEvents::PCam)
        .field("Cam", &BallMsgPnalEvents::Cam)
        .field("BallColld", &BallMsgPnalEvents::BallColld)
        .field("danceboy", &BallMsgPnalEvents::danceboy)
        .op("buttonClickEvent", &BallMsgPnalEvents::buttonClickEvent);
}

} // namespace errands
