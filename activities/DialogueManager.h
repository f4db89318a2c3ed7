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
// Once a line has been read (typed whole, then kReadSeconds) or she sets off walking or driving, the panel at the
// bottom gives way to the objective line at the top (ObjectiveBar, its label ObjectiveLine), which keeps the line
// on screen until its step ends, so the panel never covers the way ahead while she moves.
class DialogueManager : public Component {
public:
    // Every one sets it when created: the last one created wins.
    static inline Ref<DialogueManager> instance;

    Ref<TextLabel> Dialogue;
    Ref<SceneObject> DialoguePanel;
    Ref<Animator> DialogueAnimator; // the panel's animator, taken when created
    Ref<SceneObject> ObjectiveBar;
    Ref<TextLabel> ObjectiveLine;

    static constexpr float kReadSeconds = 3;

    // The line she is on: the last one typed, until its step ends (empty then).
    const std::string& objective() const { return objective_; }
    // The step whose typewriter is `typewriter` ended: its line is no longer the objective.
    void endLine(const std::string& typewriter);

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
    void update() override;

private:
    Task loadLetter(std::string sentence, std::function<void()> typed);
    Task ShowDialog(float t);
    Task ShowDialogUntilStopped();
    // False, with an error logged, when the panel has no animator to hold its open state.
    bool hasAnimator() const;
    void setOpen(bool open);

    bool moving() const;

    std::string typing_; // the name of the typewriter started last
    std::string objective_;
    float clock_ = 0;
    float typedAt_ = -1; // when the objective was typed whole; -1: still typing
};

} // namespace errands
