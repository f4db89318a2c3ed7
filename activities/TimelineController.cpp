/*
 * Starts cutscenes in two separate ways: Play hands Cutscene to the shared TimelineManager, at
 * once or after a wait, while PlayThisTimeline plays OverideThisTimeline on the player it is
 * given. The second way also records that player for SkipCutscene and takes over the skip button.
 */
#include "activities/TimelineController.h"

#include "activities/TimelineManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace errands {

void TimelineController::Play() {
    TimelineManager::Instance()->PlayFromTimelines(Cutscene);
}

void TimelineController::Play(float Time) {
    startTask("PlayTimeLine", PlayTimeLine(Time));
}

Task TimelineController::PlayTimeLine(float Time) {
    co_await waitSeconds(Time);
    // Cutscene is read after the wait, so a change made meanwhile decides what plays.
    Play();
}

void TimelineController::PlayThisTimeline(Ref<CutscenePlayer> playable) {
    playable->play(OverideThisTimeline);
    // Stored before the button check, so a direct call to SkipCutscene works even without a
    // button.
    playableDirector = playable;
    Button* skip = SkipButton.get();
    if (!skip || skip->object().isDestroyed()) {
        Log::error("NoSkipButtton");
        return;
    }
    skip->onClick.removeAllListeners();
    skip->onClick.addListener(this, &TimelineController::SkipCutscene);
}

void TimelineController::SkipCutscene() {
    if (CutscenePlayer* player = playableDirector.get()) {
        // A 30 s cutscene jumps to about 29.8 s and plays out the rest.
        player->setTime(player->duration() - static_cast<double>(0.2f));
    }
}

void TimelineController::describe(TypeBuilder<TimelineController>& t) {
    t.field("Cutscene", &TimelineController::Cutscene)
        .field("OverideThisTimeline", &TimelineController::OverideThisTimeline)
        .field("SkipButton", &TimelineController::SkipButton)
        .op("Play", static_cast<void (TimelineController::*)()>(&TimelineController::Play))
        .op("Play", static_cast<void (TimelineController::*)(float)>(&TimelineController::Play))
        .op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
        .op("SkipCutscene", &TimelineController::SkipCutscene);
}

} // namespace errands
