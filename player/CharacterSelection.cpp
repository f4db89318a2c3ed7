/*
 * Runs the choice of a ball, from the figures on show to the walk back to the ATM. SelectIndex is
 * the shared state: it indexes Models, the object's children in order, and 1..kBalls means a ball
 * is chosen while 0 means none. Select moves it, WaitMsgPnal asks about it, and either answer sets
 * it back to 0, MsgPnal_No at once and MsgPnal_Yes at the end of two chained tasks.
 */
#include "player/CharacterSelection.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "shopping/ShoppingHelpers.h"

namespace errands {

void CharacterSelection::start() {
    Models.clear();
    // Child order fixes the meaning of an index: child 1 must be the figure for the first ball in
    // Select's table, and so on. Each one is hidden before the figure at SelectIndex is shown.
    for (int i = 0; i < object().childCount(); ++i) {
        SceneObject* figure = object().child(i);
        Models.emplace_back(figure);
        figure->setActive(false);
    }
    if (Models.empty()) {
        Log::warning(identify() + ": no figures among its children, nothing to show");
        return;
    }
    Models[static_cast<std::size_t>(SelectIndex)]->setActive(true);
    offerBuy();
}

void CharacterSelection::offerBuy() {
    if (Button* buy = BuyButton.get()) {
        // With no ball chosen the button is not interactable, so a click on it runs its onRefused
        // instead of onClick. The button is optional.
        buy->interactable = SelectIndex >= 1 && SelectIndex <= kBalls;
    }
}

void CharacterSelection::Select(std::int32_t index) {
    // Choosing the current index again changes nothing, and an empty Models rejects every index,
    // so the lookup below stays in range.
    if (index < 0 || index == SelectIndex || static_cast<std::size_t>(index) >= Models.size()) {
        return;
    }
    Models[static_cast<std::size_t>(SelectIndex)]->setActive(false);
    SelectIndex = index;
    offerBuy();
    // Index 0 ends here: the former figure is hidden, none is shown in its place, and the buy
    // button has already been updated.
    if (index < 1 || index > kBalls) {
        return;
    }
    struct Ball {
        Ref<SceneObject>& onDisplay;
        Ref<Animator>& animator;
    };
    // Entry index - 1 belongs to figure index. Select(2) shows Models[2], hides BasketBall on
    // display and enables Anim1.
    const Ball balls[kBalls] = {{FootBall, Anim}, {BasketBall, Anim1}, {RugbyBall, Anim2}, {TennisBall, Anim3}};
    const Ball& chosen = balls[index - 1];
    Models[static_cast<std::size_t>(index)]->setActive(true);
    chosen.onDisplay->setActive(false);
    // Never disabled again here.
    chosen.animator->setEnabled(true);
}

void CharacterSelection::WaitMsgPnal() {
    // Without a ball chosen the question would sell nothing, and its No would say he put back what he never took.
    if (SelectIndex < 1 || SelectIndex > kBalls) {
        return;
    }
    // SelectIndex is kept while the question is open, so the chosen figure stays until an answer
    // resets it.
    BallMsgPnal->setActive(true);
    ballPnal->setActive(false);
}

void CharacterSelection::MsgPnal_No() {
    BallMsgPnal->setActive(false);
    ballPnal->setActive(true);
    // Select(0) hides the chosen figure but does not touch the balls on display, so all four are
    // switched on again below, whichever had been hidden.
    Select(0);
    FootBall->setActive(true);
    BasketBall->setActive(true);
    RugbyBall->setActive(true);
    TennisBall->setActive(true);
}

// Returns at once; the rest runs on timers. The dance starts now, the scene switches back about 2
// s later (1 s in each task), and the ATM dialogue closes about 4 s after that.
void CharacterSelection::MsgPnal_Yes() {
    BallMsgPnal->setActive(false);
    startTask("BoyDance1", BoyDance1());
}

Task CharacterSelection::BoyDance1() {
    animatorOf(BoyDance).setBool("Happy", true);
    co_await waitSeconds(1);
    startTask("ATMTRigger", ATMTRigger());
}

Task CharacterSelection::ATMTRigger() {
    co_await waitSeconds(1);
    // GameManager::instance must exist by now, since it is used unchecked after the wait.
    // Controls, mother and ATM zone return together with the camera switch, all before the next
    // wait, so no frame falls between them.
    GameManager::instance->PlayerControls->setActive(true);
    MomPlayer->setActive(true);
    AtmTrigger->setActive(true);
    Select(0);
    danceboy->setActive(false);
    PCam->setActive(true);
    Cam->setActive(false);
    BallColld->setActive(false);
    AtmDialouge->setActive(true);
    co_await waitSeconds(4);
    AtmDialouge->setActive(false);
}

// The four ops are the steps reachable by name; the two tasks are left out because MsgPnal_Yes
// starts their chain.
void CharacterSelection::describe(TypeBuilder<CharacterSelection>& t) {
    t.field("MomPlayer", &CharacterSelection::MomPlayer)
        .field("AtmTrigger", &CharacterSelection::AtmTrigger)
        .field("PCam", &CharacterSelection::PCam)
        .field("Cam", &CharacterSelection::Cam)
        .field("BallColld", &CharacterSelection::BallColld)
        .field("AtmDialouge", &CharacterSelection::AtmDialouge)
        .field("BallMsgPnal", &CharacterSelection::BallMsgPnal)
        .field("ballPnal", &CharacterSelection::ballPnal)
        .field("FootBall", &CharacterSelection::FootBall)
        .field("RugbyBall", &CharacterSelection::RugbyBall)
        .field("BasketBall", &CharacterSelection::BasketBall)
        .field("TennisBall", &CharacterSelection::TennisBall)
        .field("Anim", &CharacterSelection::Anim)
        .field("Anim1", &CharacterSelection::Anim1)
        .field("Anim2", &CharacterSelection::Anim2)
        .field("Anim3", &CharacterSelection::Anim3)
        .field("BoyDance", &CharacterSelection::BoyDance)
        .field("danceboy", &CharacterSelection::danceboy)
        .field("BuyButton", &CharacterSelection::BuyButton)
        .op("Select", &CharacterSelection::Select)
        .op("WaitMsgPnal", &CharacterSelection::WaitMsgPnal)
        .op("MsgPnal_Yes", &CharacterSelection::MsgPnal_Yes)
        .op("MsgPnal_No", &CharacterSelection::MsgPnal_No);
}

} // namespace errands
