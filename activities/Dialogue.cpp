#include "activities/Dialogue.h"

#include "activities/DialogueManager.h"
#include "platform/core/SceneObject.h"

namespace errands {

void Dialogue::onEnable() {
    TaskStartingEvent.invoke();
    DialogueManager& manager = *DialogueManager::instance;
    // Open before typing: an empty line is typed within the call, and its end event may switch this step off.
    manager.ShowInfoPanel(true);
    Ref<Dialogue> self(this);
    const std::string name = typewriterName();
    manager.stopTasks(name);
    manager.typeLine(
        _Dialogue,
        [self] {
            if (Dialogue* step = self.get(); step && step->isActiveAndEnabled()) {
                step->DialogueEndEvent.invoke();
            }
        },
        name);
}

std::string Dialogue::typewriterName() const {
    return "loadLetter " + std::to_string(serial_);
}

void Dialogue::onDisable() {
    // During a scene unload the panel may already be gone.
    DialogueManager* manager = DialogueManager::instance.get();
    if (manager) {
        manager->endLine(typewriterName());
    }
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
