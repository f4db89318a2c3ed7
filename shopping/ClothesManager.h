#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderers.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <vector>

namespace errands {

class ChangeClothesAnimation;

// The clothes shop on its trigger volume: the mother walking in opens the cloth buttons after a pause, each button
// changes the daughter's outfit through the change animation, and buying makes her dance and completes the
// activity.
class ClothesManager : public Component {
public:
    static constexpr float kPanelDelay = 4;
    static constexpr float kCompleteDelay = 3;

    // Taken from ChildrenRend when the component is created.
    Ref<SkinnedMeshRenderer> Rend;
    std::vector<Asset<Material>> Materials;
    Ref<Button> Cloth1, Cloth2, Cloth3, Cloth4;
    Ref<SceneObject> MaterialsPannel;
    Ref<SceneObject> Messagepanel;
    Ref<SceneObject> ChildrenRend;
    Ref<SceneObject> Child;
    SceneEvent OnEnter;
    Ref<SceneObject> girlDance; // its animator's bool "Buy" starts the dance
    Ref<ChangeClothesAnimation> clothesAnimation;

    void ChangeRend(std::int32_t R);
    void ChangeMaterials(std::int32_t R);
    void SetPlayerPositionAndRotation(Ref<SceneObject> ChildrenPosition);
    void Buy();
    void Yes();
    void No();

    static void describe(TypeBuilder<ClothesManager>& t);

protected:
    void awake() override;
    void onTriggerEnter(Collider& other) override;

private:
    Task WaitClotheTrigger();
    // Logs a scene fault and returns false for an index outside Materials.
    bool validCloth(std::int32_t R, const char* operation) const;
};

} // namespace errands
