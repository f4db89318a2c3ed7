#include "activities/Activity.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace errands {

void Activity::awake() {
    object().setActive(false);
}

void Activity::onEnable() {
    payoffPlayed_ = false;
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

void Activity::PlayPayoff() {
    if (!payoffPlayed_) {
        payoffPlayed_ = true;
        Payoff.invoke();
    }
}

// The loading screen stays up while the activity waits to begin, so the play screen does not flash up for those
// frames before its opening cutscene, nor shows under an ad.
Task Activity::OnActivityInitIEnumerator(float timer) {
    SceneObject* overlay = UI ? UI->loading.get() : nullptr;
    const bool covering = overlay && timer > 0 && !overlay->activeSelf();
    if (covering) {
        overlay->setActive(true);
    }
    co_await waitSeconds(timer);
    // An errand never starts under a full-screen ad (one shown at the break before it): it waits behind it.
    while (engine().screenCovered()) {
        co_await nextFrame();
    }
    if (covering) {
        if (SceneObject* still = UI ? UI->loading.get() : nullptr) {
            still->setActive(false);
        }
    }
    begun_ = true;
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
        .field("Payoff", &Activity::Payoff)
        .op("Init", &Activity::Init)
        .op("OnActivityInit", &Activity::OnActivityInit)
        .op("ActivityComplete", &Activity::ActivityComplete)
        .op("PlayPayoff", &Activity::PlayPayoff)
        .op("ActivityFailed", &Activity::ActivityFailed);
}

} // namespace errands
