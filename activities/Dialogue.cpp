#include "activities/Dialogue.h"

#include "activities/DialogueManager.h"
#include "platform/core/SceneObject.h"

namespace errands {

void Dialogue::onEnable() {
    TaskStartingEvent.invoke();
    DialogueManager& manager = *DialogueManager::instance;
    manager.DialoguePanel->getComponent<Animator>()->setBool("Open", true);
    // Types the line and keeps the panel open, as ShowNextObjectives does, and tells this step when it is typed.
    Ref<Dialogue> self(this);
    manager.typeLine(_Dialogue, [self] {
        if (Dialogue* step = self.get(); step && step->isActiveAndEnabled()) {
            step->DialogueEndEvent.invoke();
        }
    });
    manager.ShowInfoPanel(true);
}

void Dialogue::onDisable() {
    // During a scene unload the panel may already be gone.
    DialogueManager* manager = DialogueManager::instance.get();
    SceneObject* panel = manager ? manager->DialoguePanel.get() : nullptr;
    if (panel && !panel->isDestroyed()) {
        if (Animator* animator = panel->getComponent<Animator>()) {
            animator->setBool("Open", false);
        }
    }
}

void Dialogue::describe(TypeBuilder<Dialogue>& t) {
    t.field("_Dialogue", &Dialogue::_Dialogue)
        .field("TaskStartingEvent", &Dialogue::TaskStartingEvent)
        .field("DialogueEndEvent", &Dialogue::DialogueEndEvent);
}

} // namespace errands
