#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace errands {

class SaveManager;
class WayPointContainer;

// Runs exactly one of the gameplay scene's activities per load: the child of `Activities` at the saved index.
// The first live one registers; a second one in the same scene stays inert.
class ActivityManager : public Component {
public:
    static Ref<ActivityManager> Instance() { return instance_; }

    Ref<SceneObject> Activities;            // the container; its children are the activities 0, 1, 2, ...
    std::vector<Ref<SceneObject>> Activity; // rebuilt by GetActivites
    Ref<SaveManager> saveManager;
    Ref<WayPointContainer> currentwaypoint; // on the current activity's own object; may be empty

    void Init();
    void GetRefferences();
    void GetActivites();
    void NextActivity();
    void NexActivityUnlock();
    void NexActivityUnlock(std::int32_t i);
    // The payoff of the activity running now (see Activity::Payoff).
    void PlayPayoff();

    static void describe(TypeBuilder<ActivityManager>& t);

protected:
    void awake() override;

private:
    static inline Ref<ActivityManager> instance_;
};

} // namespace errands
