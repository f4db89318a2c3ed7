#include "flow/MyTimer.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <cmath>

namespace errands {

std::string MyTimer::format(float secondsLeft) {
    const int minutes = static_cast<int>(secondsLeft) / 60;
    // Rounded half away from zero, like the HUD has always shown it (so 59.7 reads "0:60").
    const long seconds = std::lround(std::fmod(secondsLeft, 60.0f));
    return std::to_string(minutes) + ":" + std::to_string(seconds);
}

void MyTimer::onEnable() {
    level = engine().prefs().getInt(PrefKeys::Activity);
    // A tampered store may hold any index; never read past the table.
    if (level < 0 || static_cast<std::size_t>(level) >= LevelTimes.size()) {
        counting_ = false;
        Log::warning(identify() + ": no time for activity " + std::to_string(level) + " in LevelTimes (" +
                     std::to_string(LevelTimes.size()) + " entries); no countdown");
        return;
    }
    textCount = LevelTimes[static_cast<std::size_t>(level)];
    counting_ = true;
}

void MyTimer::update() {
    if (!counting_) {
        return;
    }
    textCount -= engine().time().deltaTime();
    timerText->text = format(textCount);
    if (textCount < kRedBelow) {
        timerText->color = kRed;
    }
    if (textCount <= 0) {
        timerText->text = "0:0";
        checkTime();
    }
}

void MyTimer::checkTime() {
    if (setval) {
        return;
    }
    setval = true;
    GameManager::instance->LevelFailed(1);
}

void MyTimer::describe(TypeBuilder<MyTimer>& t) {
    t.field("timerText", &MyTimer::timerText).field("LevelTimes", &MyTimer::LevelTimes);
}

} // namespace errands
