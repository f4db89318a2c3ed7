#include "flow/MyTimer.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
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
    waited_ = 0;
}

MyTimer::Hold MyTimer::heldBy() const {
    // A cutscene holding its last frame still holds the view while its camera is on.
    for (const CutscenePlayer* player : LiveComponents<CutscenePlayer>::of(engine())) {
        if (player->camera && player->isPlaying() && (!player->isHolding() || player->camera->activeInHierarchy())) {
            return Hold::Cutscene;
        }
    }
    return engine().screenCovered() || ModalPanel::top(engine()) ? Hold::Screen : Hold::Nothing;
}

bool MyTimer::playerMoves() const {
    const Input* input = engine().system<Input>();
    if (!input) {
        return false;
    }
    for (const char* axis : {"Horizontal", "Vertical", "Throttle", "Steering"}) {
        if (input->axis(axis) != 0) {
            return true;
        }
    }
    return false;
}

void MyTimer::update() {
    if (!counting_) {
        return;
    }
    if (running()) {
        textCount -= engine().time().deltaTime();
    }
    // The label shows the time left while the clock waits too: the full time is on screen before she sets off.
    timerText->text = format(textCount);
    if (textCount < kRedBelow) {
        timerText->color = kRed;
    }
    if (textCount <= 0) {
        timerText->text = format(0);
        checkTime();
    }
}

bool MyTimer::running() {
    // While a cutscene, an ad or a panel (the skip question, the pause) holds the screen, the player cannot act:
    // the errand's clock waits with her. After a cutscene it waits on until she sets off: the line that follows
    // is part of the scene to a player.
    switch (heldBy()) {
    case Hold::Cutscene:
        waited_ = 0;
        return false;
    case Hold::Screen:
        return false;
    case Hold::Nothing:
        break;
    }
    if (waited_ >= 0) {
        waited_ += engine().time().deltaTime();
        if (!playerMoves() && waited_ < kReadingTime) {
            return false;
        }
        waited_ = -1;
    }
    return true;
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
