/*
 * Runs one errand from start to exit: it starts the activity, shows panels by switching scene
 * objects on and off, and leaves through a loading sequence. Progress lives in PlayerPrefsManager,
 * not here, so changing errand means writing the activity index first and then loading "Game Play"
 * again, whose new controller reads it. Delayed steps (completion, failure, closing the help) are
 * tasks started under a name, and that name is how later calls count or stop them. The time scale
 * is shared by the whole engine, so a pause lasts until something sets it back to 1.
 */
#include "flow/GameManager.h"

#include "flow/AdRequest.h"
#include "flow/LoadingSequence.h"
#include "flow/PlayerPrefsManager.h"
#include "flow/SaveManager.h"
#include "flow/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/input/Input.h"

namespace errands {

void GameManager::awake() {
    claimLastCreated(instance, *this);
}

void GameManager::start() {
    // Absences counted before this scene began become the baseline; otherwise the first update
    // would pause a fresh errand.
    seenAway_ = engine().device().timesAway();
    if (isLiveInstance(SoundManager::instance)) {
        SoundManager::instance->PlayGamePlaySound();
    }
    // Restart and Home do not touch the time scale themselves, so a run begun from the pause panel
    // relies on this reset.
    engine().time().setTimeScale(1);
    // Indices start at 0, so with ten errands the last is 9: there is no errand after it to skip
    // or move on to.
    if (PlayerPrefsManager::ActivityPref() == kLastActivity) {
        skipButn->setActive(false);
        nextBtn->setActive(false);
    }
    Init();
}

void GameManager::Init() {
    if (startActivity) {
        startActivity();
    }
    SaveManager::Instance()->Init();
}

void GameManager::update() {
    const auto away = engine().device().timesAway();
    if (away == seenAway_) {
        return;
    }
    // The absence is marked as seen even if a panel is already up, so closing that panel later
    // does not bring a late pause. Several absences between two frames also count as one.
    seenAway_ = away;
    // Another window took the focus, or the game was minimised: the errand's clock must not run on meanwhile.
    const auto shown = [](const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); };
    if (shown(PausePanel) || shown(SkipPannel) || shown(CompletePanel) || shown(GameOverPanel) || shown(loading)) {
        return;
    }
    if (PausePanel) {
        Pause();
    }
}

void GameManager::Pause() {
    // Close to a standstill but not zero: a minute in the pause panel adds about 6 ms of scaled
    // time.
    engine().time().setTimeScale(kPausedTimeScale);
    PausePanel->setActive(true);
}

void GameManager::Resume() {
    engine().time().setTimeScale(1);
    PausePanel->setActive(false);
}

void GameManager::Skip() {
    engine().time().setTimeScale(1);
    SkipPannel->setActive(true);
}

void GameManager::Skip_No() {
    engine().time().setTimeScale(1);
    SkipPannel->setActive(false);
}

void GameManager::applyUnlockRule() {
    // Only the newest errand unlocks another. With 3 unlocked, finishing 3 raises it to 4, while
    // replaying 1 changes nothing; at 9 it stays. A second call for the same errand has no effect,
    // since the unlocked index is by then ahead of the current one.
    const std::int32_t unlocked = PlayerPrefsManager::UnlockedActivityPref();
    if (PlayerPrefsManager::ActivityPref() == unlocked && unlocked <= kLastActivity - 1) {
        // Raised, not set: a second copy of the game on this store may have unlocked more meanwhile.
        PlayerPrefsManager::RaiseUnlockedActivityPref(unlocked + 1);
    }
}

void GameManager::Skip_Yes() {
    engine().time().setTimeScale(1);
    // Must run before the activity index moves on, because the rule compares that index with the
    // highest unlocked one.
    applyUnlockRule();
    const std::int32_t current = PlayerPrefsManager::ActivityPref();
    if (current <= kLastActivity - 1) {
        PlayerPrefsManager::ActivityPref(current + 1);
    }
    loadScene("Game Play");
    // The skip never depends on the ad.
    AdRequest::rewarded();
    AdRequest::atBreak();
}

void GameManager::Next() {
    engine().time().setTimeScale(1);
    const std::int32_t current = PlayerPrefsManager::ActivityPref();
    // From the last errand the way leads to the level selection, without atBreak: an ad marked by
    // a panel stays marked until a later change of errand. Nothing is unlocked here; Complete has
    // done that.
    if (current > kLastActivity - 1) {
        loadScene("Level Selection");
    } else {
        PlayerPrefsManager::ActivityPref(current + 1);
        loadScene("Game Play");
        AdRequest::atBreak();
    }
    Log::info("UnlockedActivity" + std::to_string(PlayerPrefsManager::UnlockedActivityPref()));
    Log::info("CurrentActivity" + std::to_string(PlayerPrefsManager::ActivityPref()));
}

void GameManager::Restart() {
    loadScene("Game Play");
    AdRequest::atBreak();
}

void GameManager::Home() {
    engine().unloadSceneAsync("Game Play");
    loadScene("Main Menu");
}

void GameManager::Info() {
    // Stops the countdown of an earlier opening. Opened at 0 s, closed at 3 and reopened at 5, the
    // help would otherwise be shut by the old task at 8 instead of staying until 13.
    stopTasks("WaitInfo");
    if (objectivePanelOpen()) {
        setObjectivePanelOpen(false);
        return;
    }
    if (InfoText) {
        InfoText->text = helpText();
    }
    setObjectivePanelOpen(true);
    startTask("WaitInfo", WaitInfo());
}

std::string GameManager::helpText() const {
    const std::string now = currentObjective ? currentObjective() : std::string();
    std::string text = now.empty() ? "Follow the arrow above her to the yellow marker." : "Now: " + now;
    // Walking or driving is read from whether PlayerControls is switched on; if it is not set, the
    // walking help is given.
    const bool walking = !PlayerControls || PlayerControls->activeSelf();
    const Input* input = engine().system<Input>();
    // Without an input system the keyboard text is used.
    switch (input ? input->device() : InputDevice::Keyboard) {
    case InputDevice::Touch:
        text += walking ? "\nWalk: hold the stick at the bottom left. Tap the buttons on screen."
                        : "\nDrive: push the stick up to go, down to brake and reverse, left and right to steer.";
        break;
    case InputDevice::Pad:
        text += walking ? "\nWalk: the left stick or the d-pad. Turn the view: the right stick."
                        : "\nDrive: the left stick or the d-pad: up to go, down to brake and reverse.";
        text += " B: back.";
        break;
    case InputDevice::Keyboard:
        text += walking ? "\nWalk: the arrow keys or W A S D. Turn the view: Q and E. Click the buttons; keypads "
                          "take digits, Backspace and Enter."
                        : "\nDrive: up to go, down to brake and reverse, left and right to steer.";
        text += " Escape: pause.";
        break;
    }
    return text + "\nPress ? again to close this.";
}

bool GameManager::objectivePanelOpen() const {
    // A panel without an Animator counts as closed here, so Info goes on to open it and
    // setObjectivePanelOpen throws.
    const Animator* animator = objectivepanel ? objectivepanel->getComponent<Animator>() : nullptr;
    return animator && animator->getBool("Open");
}

void GameManager::LevelComplete(float time) {
    // Worked out before the new task starts, which would itself be counted. A repeated report,
    // during the wait or with the panel already up, starts another task but does not fire the
    // event again.
    const bool first = runningTaskCount("Complete") == 0 && !CompletePanel->activeSelf();
    startTask("Complete", Complete(time));
    if (first) {
        OnLevelComplete.invoke();
    }
}

void GameManager::LevelFailed(float time) {
    startTask("Failed", Failed(time));
}

void GameManager::placeAt(SceneObject& mover, const SceneObject& target) {
    // The identity rotation is only a placeholder, replaced by the next call. A target turned 30
    // degrees under a parent turned 90 faces 120 in the world, yet a mover without a parent ends
    // up at 30.
    mover.setPositionAndRotation(target.position(), Quat::identity());
    // The target's local rotation is copied, not its world rotation.
    mover.setLocalRotation(target.localRotation());
}

void GameManager::SetPlayerPositionAndRotation(Ref<SceneObject> PlayerPosition) {
    placeAt(*Player, *PlayerPosition);
}

void GameManager::SetCarPositionAndRotation(Ref<SceneObject> CarPosition) {
    placeAt(*PlayerCar, *CarPosition);
}

Task GameManager::Complete(float time) {
    co_await waitSeconds(time);
    CompletePanel->setActive(true);
    // The unlock is stored when the panel appears, not when the errand is reported complete.
    applyUnlockRule();
}

Task GameManager::Failed(float time) {
    co_await waitSeconds(time);
    GameOverPanel->setActive(true);
}

Task GameManager::WaitInfo() {
    co_await waitSeconds(kInfoSeconds);
    setObjectivePanelOpen(false);
}

void GameManager::setObjectivePanelOpen(bool open) {
    Animator* animator = objectivepanel->getComponent<Animator>();
    if (!animator) {
        throw MissingReference("the objective panel " + inQuotes(objectivepanel->path()) + " has no Animator");
    }
    animator->setBool("Open", open);
}

void GameManager::loadScene(const std::string& sceneName) {
    LoadingSequence::start(*this, loading, sceneName);
}

// Scene files refer to these fields and operations by string, so odd spellings such as
// "SkipPannel" have to match the data. The static hooks are not listed, as code sets them.
void GameManager::describe(TypeBuilder<GameManager>& t) {
    t.field("Pausebutton", &GameManager::Pausebutton)
        .field("SkipButton", &GameManager::SkipButton)
        .field("ResumeButton", &GameManager::ResumeButton)
        .field("RestartButton", &GameManager::RestartButton)
        .field("HomeButton", &GameManager::HomeButton)
        .field("NoButton", &GameManager::NoButton)
        .field("YesButton", &GameManager::YesButton)
        .field("pick", &GameManager::pick)
        .field("Drop", &GameManager::Drop)
        .field("TrollyPickBtn", &GameManager::TrollyPickBtn)
        .field("TrollyLeaveButton", &GameManager::TrollyLeaveButton)
        .field("PlayerControls", &GameManager::PlayerControls)
        .field("PausePanel", &GameManager::PausePanel)
        .field("SkipPannel", &GameManager::SkipPannel)
        .field("CompletePanel", &GameManager::CompletePanel)
        .field("GameOverPanel", &GameManager::GameOverPanel)
        .field("objectivepanel", &GameManager::objectivepanel)
        .field("InfoText", &GameManager::InfoText)
        .field("skipButn", &GameManager::skipButn)
        .field("nextBtn", &GameManager::nextBtn)
        .field("Player", &GameManager::Player)
        .field("OnLevelComplete", &GameManager::OnLevelComplete)
        .field("PlayerCar", &GameManager::PlayerCar)
        .field("loading", &GameManager::loading)
        .field("gameobjectPlayer", &GameManager::gameobjectPlayer)
        .field("Arrow", &GameManager::Arrow)
        .op("Pause", &GameManager::Pause)
        .op("Resume", &GameManager::Resume)
        .op("Skip", &GameManager::Skip)
        .op("Skip_No", &GameManager::Skip_No)
        .op("Skip_Yes", &GameManager::Skip_Yes)
        .op("Next", &GameManager::Next)
        .op("Restart", &GameManager::Restart)
        .op("Home", &GameManager::Home)
        .op("Info", &GameManager::Info)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("LevelFailed", &GameManager::LevelFailed)
        .op("SetPlayerPositionAndRotation", &GameManager::SetPlayerPositionAndRotation)
        .op("SetCarPositionAndRotation", &GameManager::SetCarPositionAndRotation)
        .op("Init", &GameManager::Init);
}

} // namespace errands
