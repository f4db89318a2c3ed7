#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <functional>
#include <string>

namespace errands {

// Owns the dialogue panel and its label: objectives and spoken lines are typed into it letter by letter.
// The panel's open state lives only in its animator's "Open" parameter.
class DialogueManager : public Component {
public:
    // Every one sets it when created: the last one created wins.
    static inline Ref<DialogueManager> instance;

    Ref<TextLabel> Dialogue;
    Ref<SceneObject> DialoguePanel;
    Ref<Animator> DialogueAnimator; // the panel's animator, taken when created

    // Types the line, opens the panel and closes it 4 seconds later.
    void ShowObjectives(std::string Objectives);
    // Types the line and opens the panel for good.
    void ShowNextObjectives(std::string Objectives);
    void ShowInfoPanel();        // toggles
    void ShowInfoPanel(bool b);  // sets
    void ShowInfoPanel(float t); // open now, close t seconds later
    // Opens the panel until StopDialog (or the end of the scene) closes it.
    void ShowDialoguePanel();
    // Cancels every pending ShowDialog close, then closes the panel.
    void StopDialog();

    // Starts the typewriter as the timed sequence `taskName`; `typed` runs once the whole line is on the label. A line
    // still being typed is cut off (its `typed` never runs): two lines typed into one label would garble both.
    void typeLine(std::string sentence, std::function<void()> typed = {}, std::string taskName = "loadLetter");

    static void describe(TypeBuilder<DialogueManager>& t);

protected:
    void awake() override;

private:
    Task loadLetter(std::string sentence, std::function<void()> typed);
    Task ShowDialog(float t);
    Task ShowDialogUntilStopped();
    // False, with an error logged, when the panel has no animator to hold its open state.
    bool hasAnimator() const;
    void setOpen(bool open);

    std::string typing_; // the name of the typewriter started last
};

} // namespace errands
