#pragma once

#include "activities/Cutscene.h"
#include "platform/animation/CutsceneAsset.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

namespace errands {

// What scene events use to play one cutscene: through the director (at once or after a delay), or an asset of its
// own on another cutscene player.
class TimelineController : public Component {
public:
    ::errands::Cutscene Cutscene = ::errands::Cutscene::CityOverViewTimeLine;
    Asset<CutsceneAsset> OverideThisTimeline;
    Ref<Button> SkipButton;
    Ref<CutscenePlayer> playableDirector; // the player last given to PlayThisTimeline

    void Play();
    void Play(float Time);
    void PlayThisTimeline(Ref<CutscenePlayer> playable);
    // To 0.2 s before the end of the asset; nothing before any PlayThisTimeline.
    void SkipCutscene();

    static void describe(TypeBuilder<TimelineController>& t);

private:
    Task PlayTimeLine(float Time);
};

} // namespace errands
