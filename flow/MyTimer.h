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
// It counts only while she can act: never while a cutscene, an ad or a panel holds the screen, and after the
// errand's start and each cutscene not before her first step (or kReadingTime, time to read the step's line).
class MyTimer : public Component {
public:
    static constexpr float kRedBelow = 10.0f;
    static constexpr Color kRed{1, 0, 0, 1};
    // How long the clock waits for her first step once she can act.
    static constexpr float kReadingTime = 8.0f;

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
    // Whether the clock runs this frame.
    bool running();
    // What holds the screen this frame: a cutscene, or an ad or a panel waiting for an answer.
    enum class Hold { Nothing, Cutscene, Screen };
    Hold heldBy() const;
    // The player steers her (or the car) this frame.
    bool playerMoves() const;

    // False while the stored activity has no entry in LevelTimes: such a timer shows no countdown.
    bool counting_ = false;
    // Seconds she has been able to act without moving since the errand started or the last cutscene ended; below
    // zero once she has moved (or the reading time is over) and the clock runs.
    float waited_ = 0;
};

} // namespace errands
