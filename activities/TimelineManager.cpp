/*
 * Plays cutscenes by index on one player and switches the scene between gameplay and cutscene
 * mode. The two are separate: PlayFromTimelines starts the asset and rebinds the skip button,
 * while the camera, fades and listed objects change through isTimeLine. An empty Custscens is
 * filled on awake, which has to happen before an index can be played.
 */
#include "activities/TimelineManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

#include <string>
#include <string_view>

namespace errands {

void TimelineManager::awake() {
    claimIfNoneLive(instance_, *this);
    if (!Custscens.empty()) {
        return;
    }
    // No list in the scene: every cutscene of the game, in value order.
    for (std::string_view name : kCutsceneNames) {
        std::string error;
        Custscens.push_back(engine().assets().find<CutsceneAsset>(name, &error));
        // A cutscene that is not found still keeps its slot, so those after it stay at the index
        // of their Cutscene value.
        if (!Custscens.back()) {
            Log::error(identify() + ": cutscene " + inQuotes(name) + ": " + error);
        }
    }
}

void TimelineManager::Init() {
    isTimeLine(false);
}

// True means cutscene mode. No mode flag is kept: a call writes the whole state again, so
// repeating the same status gives the same result.
void TimelineManager::isTimeLine(bool status) {
    Player->setActive(!status);
    CutsceneCamera->object().setActive(status);
    if (status) {
        Fade->alpha = 0;
        Fadcontrol->alpha = 0;
        FadeHudCan->alpha = 0;
    } else {
        Fade->alpha = 1;
        FadeHudCan->alpha = 1;
        Fadcontrol->alpha = 1;
    }
    for (auto& o : CutscenesHideObjects) {
        o->setActive(!status);
    }
    // Written after the hide list, so an object in both lists ends up as this one wants.
    for (auto& o : CutscenesShowObject) {
        o->setActive(status);
    }
}

void TimelineManager::PlayFromTimelines(Cutscene CurrentCutscene) {
    PlayFromTimelines(static_cast<std::int32_t>(CurrentCutscene));
}

void TimelineManager::PlayFromTimelines(std::int32_t index) {
    const auto count = static_cast<std::int32_t>(Custscens.size());
    std::int32_t k = index;
    // Too high an index falls back to the last cutscene: with 5 in the list, 9 plays element 4. An
    // empty list gives -1 here and so ends in the warning below, as a negative index does.
    if (k >= count) {
        k = count - 1;
    }
    if (k < 0) {
        Log::warning(identify() + ": no cutscene " + std::to_string(index) + " among " + std::to_string(count));
        return;
    }
    playableDirector->play(Custscens[static_cast<std::size_t>(k)]);
    // The skip button always skips the cutscene started last; its scene-set calls stay.
    SkipButton->onClick.removeAllListeners();
    SkipButton->onClick.addListener(this, &TimelineManager::SkipCutscene);
}

void TimelineManager::SkipCutscene() {
    // A 20 s cutscene jumps to about 19.9 s.
    playableDirector->setTime(playableDirector->duration() - static_cast<double>(0.1f));
}

void TimelineManager::SetAllTimeLineAssets() {
    // Switches off the direct children one by one; the parent's own active state is left as it
    // was.
    SceneObject& all = *AllCutscenesAssets;
    for (int i = 0; i < all.childCount(); ++i) {
        all.child(i)->setActive(false);
    }
}

void TimelineManager::describe(TypeBuilder<TimelineManager>& t) {
    t.field("CutsceneCamera", &TimelineManager::CutsceneCamera)
        .field("Fade", &TimelineManager::Fade)
        .field("FadeHudCan", &TimelineManager::FadeHudCan)
        .field("Fadcontrol", &TimelineManager::Fadcontrol)
        .field("SkipButton", &TimelineManager::SkipButton)
        .field("playableDirector", &TimelineManager::playableDirector)
        .field("Custscens", &TimelineManager::Custscens)
        .field("AllCutscenesAssets", &TimelineManager::AllCutscenesAssets)
        .field("CutscenesShowObject", &TimelineManager::CutscenesShowObject)
        .field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects)
        .field("Player", &TimelineManager::Player)
        .op("Init", &TimelineManager::Init)
        .op("isTimeLine", &TimelineManager::isTimeLine)
        .op("PlayFromTimelines", static_cast<void (TimelineManager::*)(Cutscene)>(&TimelineManager::PlayFromTimelines))
        .op("PlayFromTimelines",
            static_cast<void (TimelineManager::*)(std::int32_t)>(&TimelineManager::PlayFromTimelines))
        .op("SkipCutscene", &TimelineManager::SkipCutscene)
        .op("SetAllTimeLineAssets", &TimelineManager::SetAllTimeLineAssets);
}

} // namespace errands
