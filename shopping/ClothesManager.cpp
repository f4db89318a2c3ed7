/*
 * Runs the clothes shop from the mother's arrival to the purchase. Entering the volume fires
 * OnEnter and, after a pause, shows the cloth panel. A choice goes through ChangeRend to the
 * change animation, which calls back into ChangeMaterials to put the material on the renderer. Buy
 * only opens the message panel: No closes it again, while Yes starts the dance, hides both panels
 * and reports the level complete.
 */
#include "shopping/ClothesManager.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "shopping/ChangeClothesAnimation.h"
#include "shopping/ShoppingHelpers.h"

#include <string>

namespace errands {

void ClothesManager::awake() {
    Rend = ChildrenRend->getComponent<SkinnedMeshRenderer>();
}

void ClothesManager::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) {
        return;
    }
    OnEnter.invoke();
    startTask("WaitClotheTrigger", WaitClotheTrigger());
}

Task ClothesManager::WaitClotheTrigger() {
    // Waiting in a task lets the OnEnter listeners act at once while the panel follows four
    // seconds later.
    co_await waitSeconds(kPanelDelay);
    MaterialsPannel->setActive(true);
}

bool ClothesManager::validCloth(std::int32_t R, const char* operation) const {
    // With four materials, 0 to 3 pass, while -1 and 4 are logged and refused; an empty list
    // refuses every index.
    if (R >= 0 && static_cast<std::size_t>(R) < Materials.size()) {
        return true;
    }
    Log::error(identify() + ": " + operation + "(" + std::to_string(R) + "): no such cloth, there are " +
               std::to_string(Materials.size()) + " materials");
    return false;
}

void ClothesManager::ChangeRend(std::int32_t R) {
    // A bad index would only fail at the change point; refuse it before any burst or animation.
    if (validCloth(R, "ChangeRend")) {
        clothesAnimation->UpdateClothes(R);
    }
}

void ClothesManager::ChangeMaterials(std::int32_t R) {
    // Checked again because this is also registered as an operation of its own and can be reached
    // without ChangeRend.
    if (!validCloth(R, "ChangeMaterials")) {
        return;
    }
    auto* renderer = ChildrenRend->getComponent<SkinnedMeshRenderer>();
    if (!renderer) {
        throw MissingReference("the child " + inQuotes(ChildrenRend->path()) + " has no SkinnedMeshRenderer");
    }
    renderer->sharedMaterial = Materials[static_cast<std::size_t>(R)];
}

void ClothesManager::SetPlayerPositionAndRotation(Ref<SceneObject> ChildrenPosition) {
    // The identity rotation is only a placeholder, replaced by the local rotation set next. Child
    // ends up at the marker's world position, but turned relative to its own parent.
    Child->setPositionAndRotation(ChildrenPosition->position(), Quat::identity());
    // The marker's local rotation is copied, not its world rotation.
    Child->setLocalRotation(ChildrenPosition->localRotation());
}

void ClothesManager::Buy() {
    Messagepanel->setActive(true);
}

void ClothesManager::No() {
    Messagepanel->setActive(false);
}

void ClothesManager::Yes() {
    // Resolved first: if girlDance has no animator, the throw leaves both panels as they are and
    // the activity uncompleted.
    animatorOf(girlDance).setBool("Buy", true);
    Messagepanel->setActive(false);
    MaterialsPannel->setActive(false);
    GameManager::instance->LevelComplete(kCompleteDelay);
}

void ClothesManager::describe(TypeBuilder<ClothesManager>& t) {
    t.field("Materials", &ClothesManager::Materials)
        .field("Cloth1", &ClothesManager::Cloth1)
        .field("Cloth2", &ClothesManager::Cloth2)
        .field("Cloth3", &ClothesManager::Cloth3)
        .field("Cloth4", &ClothesManager::Cloth4)
        .field("MaterialsPannel", &ClothesManager::MaterialsPannel)
        .field("Messagepanel", &ClothesManager::Messagepanel)
        .field("ChildrenRend", &ClothesManager::ChildrenRend)
        .field("Child", &ClothesManager::Child)
        .field("OnEnter", &ClothesManager::OnEnter)
        .field("girlDance", &ClothesManager::girlDance)
        .field("clothesAnimation", &ClothesManager::clothesAnimation)
        .op("ChangeRend", &ClothesManager::ChangeRend)
        .op("ChangeMaterials", &ClothesManager::ChangeMaterials)
        .op("SetPlayerPositionAndRotation", &ClothesManager::SetPlayerPositionAndRotation)
        .op("Buy", &ClothesManager::Buy)
        .op("Yes", &ClothesManager::Yes)
        .op("No", &ClothesManager::No);
}

} // namespace errands
