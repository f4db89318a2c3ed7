/*
 * Turns each activation into a delayed start event: enabling the object stores the game manager
 * and starts a task that waits and then fires OnInit. Completion runs the same way in a second
 * task under its own name, so the two waits are separate. Failure fires its event at once, with no
 * task and no delay.
 */
#include "activities/Activity.h"

#include "flow/GameManager.h"
#include "platform/core/SceneObject.h"

namespace errands {

void Activity::awake() {
    object().setActive(false);
}

void Activity::onEnable() {
    Init();
    OnActivityInit();
}

void Activity::Init() {
    // Taken again at each activation, because onEnable calls Init, so the reference follows
    // whichever manager is current then.
    UI = GameManager::instance;
}

void Activity::OnActivityInit() {
    startTask("OnActivityInitIEnumerator", OnActivityInitIEnumerator(OnInitDelayTimer));
}

void Activity::ActivityComplete(float delay) {
    startTask("OnComlpleteIEnumerator", OnComlpleteIEnumerator(delay));
}

void Activity::ActivityFailed() {
    OnFailed.invoke();
}

Task Activity::OnActivityInitIEnumerator(float timer) {
    co_await waitSeconds(timer);
    OnInit.invoke();
}

Task Activity::OnComlpleteIEnumerator(float delay) {
    co_await waitSeconds(delay);
    OnComplete.invoke();
}

void Activity::describe(TypeBuilder<Activity>& t) {
    t.field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .field("OnInit", &Activity::OnInit)
        .field("OnFailed", &Activity::OnFailed)
        .field("OnComplete", &Activity::OnComplete)
        .field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer)
        .op("Init", &Activity::Init)
        .op("OnActivityInit", &Activity::OnActivityInit)
        .op("ActivityComplete", &Activity::ActivityComplete)
        .op("ActivityFailed", &Activity::ActivityFailed);
}

} // namespace errands
