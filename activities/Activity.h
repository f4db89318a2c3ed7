#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

class GameManager;

// One activity of the gameplay scene. It switches its own object off when created, so nothing runs before the
// sequencer picks the saved activity; each activation waits OnInitDelayTimer and then fires OnInit.
class Activity : public Component {
public:
    float OnInitDelayTimer = 0;
    SceneEvent OnInit;
    SceneEvent OnFailed;
    SceneEvent OnComplete;
    float OnCompleteDelayTimer = 0;
    // What the errand shows of what was done, as it completes (a short cutscene, skippable); once per start.
    SceneEvent Payoff;
    Ref<GameManager> UI;

    void Init();
    void OnActivityInit();
    // Waits `delay` seconds, then fires OnComplete (the task components report completion to the controller
    // themselves; this path is for scenes that want an event of their own).
    void ActivityComplete(float delay);
    void ActivityFailed();
    // Its OnInit has fired: the errand is under way.
    bool begun() const { return begun_; }
    // Fires Payoff, the first time only since the activity was switched on.
    void PlayPayoff();

    static void describe(TypeBuilder<Activity>& t);

protected:
    void awake() override;
    void onEnable() override;

private:
    Task OnActivityInitIEnumerator(float timer);
    Task OnComlpleteIEnumerator(float delay);

    bool begun_ = false;
    bool payoffPlayed_ = false;
};

} // namespace errands
