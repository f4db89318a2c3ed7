#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace errands {

// The HUD countdown of a timed activity: takes the current activity's time when enabled, counts it down in scaled
// game time, turns red in the last 10 seconds and, once the time has run out, reports the activity as failed.
class MyTimer : public Component {
public:
    static constexpr float kRedBelow = 10.0f;
    static constexpr Color kRed{1, 0, 0, 1};

    Ref<TextLabel> timerText;
    std::vector<float> LevelTimes; // seconds, one per activity index
    float textCount = 10;          // seconds left; goes below 0 after the end
    std::int32_t level = 0;
    bool setval = false; // the failure has been reported

    // "minutes:seconds" with two-digit seconds: 125.3 reads "2:05", 59.7 reads "1:00", 0 or less "0:00".
    static std::string format(float secondsLeft);

    static void describe(TypeBuilder<MyTimer>& t);

protected:
    void onEnable() override;
    void update() override;

private:
    void checkTime();

    // False while the stored activity has no entry in LevelTimes: such a timer shows no countdown.
    bool counting_ = false;
};

} // namespace errands
