#include "flow/MyTimer.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/ModalPanel.h"

#include <cmath>
#include <cstdio>

namespace errands {

std::string MyTimer::format(float secondsLeft) {
    // Whole seconds, rounded half away from zero, then split: 59.7 s reads "1:00", never "0:60".
    const long total = secondsLeft > 0 ? std::lround(secondsLeft) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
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
    // While a cutscene, an ad or a panel (the skip question, the pause) holds the screen, the player cannot act:
    // the errand's clock waits with her.
    if (!counting_ || CutscenePlayer::anyShowing(engine()) || engine().screenCovered() || ModalPanel::top(engine())) {
        return;
    }
    textCount -= engine().time().deltaTime();
    timerText->text = format(textCount);
    if (textCount < kRedBelow) {
        timerText->color = kRed;
    }
    if (textCount <= 0) {
        timerText->text = format(0);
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
