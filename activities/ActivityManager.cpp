/*
 * Finds the activities among the children of one container object and switches on the one whose
 * index is saved. Init fixes the order: the save manager and the list must both be in place before
 * NextActivity reads them. Control then passes to the chosen object, whose Activity component
 * starts itself when enabled. The unlock methods only change the saved index, so another activity
 * runs once NextActivity is called again.
 */
#include "activities/ActivityManager.h"

#include "activities/Activity.h"
#include "activities/WayPointContainer.h"
#include "flow/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

namespace errands {

void ActivityManager::awake() {
    claimIfNoneLive(instance_, *this);
}

void ActivityManager::Init() {
    GetRefferences();
    GetActivites();
    NextActivity();
}

void ActivityManager::PlayPayoff() {
    for (auto& activity : Activity) {
        if (SceneObject* o = activity.get(); o && o->activeInHierarchy()) {
            // The namespace is needed because the member list Activity hides the class of that
            // name here.
            if (auto* a = o->getComponent<errands::Activity>()) {
                a->PlayPayoff();
            }
        }
    }
}

void ActivityManager::GetRefferences() {
    saveManager = SaveManager::Instance();
}

void ActivityManager::GetActivites() {
    SceneObject& container = *Activities;
    // Child order is the activity numbering, so reordering the container's children changes which
    // activity a saved index means.
    const int n = container.childCount();
    Activity.assign(static_cast<std::size_t>(n), {});
    for (int i = 0; i < n; ++i) {
        Activity[static_cast<std::size_t>(i)] = Ref<SceneObject>(container.child(i));
    }
}

void ActivityManager::NextActivity() {
    for (auto& activity : Activity) {
        if (SceneObject* o = activity.get()) {
            o->setActive(false);
        }
    }
    const std::int32_t k = saveManager->Activity();
    // With 10 activities, 9 runs the last one and 10 runs none. By this point all of them are
    // already off.
    if (k < 0 || static_cast<std::size_t>(k) >= Activity.size()) {
        // A damaged or tampered store: run nothing rather than read past the list; home still works.
        Log::warning("saved activity " + std::to_string(k) + " is not one of the " + std::to_string(Activity.size()) +
                     " activities; no activity runs");
        return;
    }
    SceneObject& current = *Activity[static_cast<std::size_t>(k)];
    current.setActive(true);
    currentwaypoint = Ref<WayPointContainer>(current.getComponent<WayPointContainer>());
}

void ActivityManager::NexActivityUnlock() {
    // No upper bound is applied here; NextActivity checks the range when it reads the index.
    saveManager->Activity(saveManager->Activity() + 1);
}

void ActivityManager::NexActivityUnlock(std::int32_t i) {
    saveManager->Activity(i);
}

void ActivityManager::describe(TypeBuilder<ActivityManager>& t) {
    t.field("Activities", &ActivityManager::Activities)
        .op("Init", &ActivityManager::Init)
        .op("GetRefferences", &ActivityManager::GetRefferences)
        .op("GetActivites", &ActivityManager::GetActivites)
        .op("NextActivity", &ActivityManager::NextActivity)
        .op("PlayPayoff", &ActivityManager::PlayPayoff)
        .op("NexActivityUnlock", static_cast<void (ActivityManager::*)()>(&ActivityManager::NexActivityUnlock))
        .op("NexActivityUnlock",
            static_cast<void (ActivityManager::*)(std::int32_t)>(&ActivityManager::NexActivityUnlock));
}

} // namespace errands
