#pragma once

#include "activities/Cutscene.h"
#include "platform/animation/CutsceneAsset.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <vector>

namespace errands {

// The cutscene director.
// It holds the cutscene player, the assets indexed by Cutscene, the skip button,
// and the switch between gameplay mode and cutscene mode (held in the scene objects and fades themselves).
class TimelineManager : public Component {
public:
    static Ref<TimelineManager> Instance() { return instance_; }

    Ref<Camera> CutsceneCamera;
    Ref<FadeGroup> Fade;
    Ref<FadeGroup> FadeHudCan;
    Ref<FadeGroup> Fadcontrol;
    Ref<Button> SkipButton;
    Ref<CutscenePlayer> playableDirector;
    // Element v is the asset of Cutscene value v; by default (the scene lists none) all of kCutsceneNames.
    std::vector<Asset<CutsceneAsset>> Custscens;
    Ref<SceneObject> AllCutscenesAssets;
    std::vector<Ref<SceneObject>> CutscenesShowObject;
    std::vector<Ref<SceneObject>> CutscenesHideObjects;
    Ref<SceneObject> Player;

    // Gameplay mode; the gameplay controller calls it when the scene starts.
    void Init();
    void isTimeLine(bool status);
    void PlayFromTimelines(Cutscene CurrentCutscene);
    void PlayFromTimelines(std::int32_t index);
    // To 0.1 s before the end of the asset, so it still ends (and switches its objects off) as it would.
    void SkipCutscene();
    void SetAllTimeLineAssets();

    static void describe(TypeBuilder<TimelineManager>& t);

protected:
    void awake() override;

private:
    static inline Ref<TimelineManager> instance_;
};

} // namespace errands
