#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <functional>
#include <string>

namespace errands {

// The gameplay controller.
// In "Game Play" it starts the run of one activity, owns the HUD and its panels,
// shows the completion or game-over panel when a task component reports the end of the activity, and carries out
// pause, skip, next, restart and home. It is also the scene's directory of shared HUD objects.
class GameManager : public Component {
public:
    // Set when created, unconditionally: each load of the scene registers its own controller.
    static inline Ref<GameManager> instance;
    // Starts the run of the saved activity (its cutscene director, then its sequencer). The activities sit above
    // this folder, so the game's registration sets it; unset, a run starts with the progress store alone.
    static inline std::function<void()> startActivity;
    // The line she is following now (the activities' dialogue), for the help; unset or empty: none.
    static inline std::function<std::string()> currentObjective;

    // HUD and panel buttons; which operations they call is scene configuration.
    Ref<Button> Pausebutton, SkipButton, ResumeButton, RestartButton, HomeButton, NoButton, YesButton;
    // Shared buttons taken over by the component that offers them last.
    Ref<Button> pick, Drop, TrollyPickBtn, TrollyLeaveButton;
    Ref<SceneObject> PlayerControls;
    Ref<SceneObject> PausePanel;
    Ref<SceneObject> SkipPannel;
    Ref<SceneObject> CompletePanel;
    Ref<SceneObject> GameOverPanel;
    Ref<SceneObject> objectivepanel; // its animator's bool "Open" shows it (the help)
    Ref<TextLabel> InfoText;         // the help's text, written when it opens
    Ref<SceneObject> skipButn;
    Ref<SceneObject> nextBtn;
    Ref<SceneObject> Player;
    Ref<SceneObject> PlayerCar;
    Ref<SceneObject> loading;
    Ref<SceneObject> gameobjectPlayer;
    Ref<SceneObject> Arrow;
    // Fired once as an errand completes, before the wait for its completion panel (which it never lengthens): the
    // scene plays the errand's payoff from it.
    SceneEvent OnLevelComplete;

    void Pause();
    void Resume();
    void Skip();
    void Skip_No();
    void Skip_Yes();
    void Next();
    void Restart();
    void Home();
    // Opens the help (what to do now, and the controls of what she plays with) for kInfoSeconds; open, closes it.
    void Info();
    void LevelComplete(float time);
    void LevelFailed(float time);
    void SetPlayerPositionAndRotation(Ref<SceneObject> PlayerPosition);
    void SetCarPositionAndRotation(Ref<SceneObject> CarPosition);
    void Init();

    static constexpr float kPausedTimeScale = 0.0001f;
    static constexpr float kInfoSeconds = 8;
    // How many errands the day has: the one place that says so (the scene check holds the data to it).
    static constexpr int kActivityCount = 10;
    static constexpr int kLastActivity = kActivityCount - 1;

    static void describe(TypeBuilder<GameManager>& t);

protected:
    void awake() override;
    void start() override;
    // Pauses when the player went away (see Device::noteAway) while no panel holds the errand.
    void update() override;

private:
    Task Complete(float time);
    Task Failed(float time);
    Task WaitInfo();
    void loadScene(const std::string& sceneName);
    void setObjectivePanelOpen(bool open);
    bool objectivePanelOpen() const;
    std::string helpText() const;
    static void placeAt(SceneObject& mover, const SceneObject& target);
    // Raises the highest unlocked activity when the current one is the highest and below the last.
    static void applyUnlockRule();

    std::uint64_t seenAway_ = 0;
};

} // namespace errands
