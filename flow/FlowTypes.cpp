/*
 * Ties the names used in scene files to the flow's component classes, adding them one after
 * another to the registry the caller passes in. The strings are the contract with the scene data:
 * when a class is renamed in C++, its string has to stay as it is, or scenes that use the old name
 * no longer find their type.
 */
#include "flow/FlowTypes.h"

#include "flow/BackKey.h"
#include "flow/ClickSound.h"
#include "flow/ErrandRecord.h"
#include "flow/FinishedMarks.h"
#include "flow/GameManager.h"
#include "flow/InternetChecker.h"
#include "flow/LevelSelection.h"
#include "flow/MainMenu.h"
#include "flow/MyTimer.h"
#include "flow/OptionsPanel.h"
#include "flow/SaveManager.h"
#include "flow/SceneSwitch.h"
#include "flow/SoundManager.h"
#include "flow/Splash.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

void registerFlowTypes(TypeRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<ClickSound>("ClickSound");
    registry.add<SaveManager>("SaveManager");
    registry.add<SoundManager>("SoundManager");
    registry.add<MyTimer>("MyTimer");
    registry.add<Splash>("Splash");
    registry.add<MainMenu>("MainMenu");
    registry.add<LevelSelection>("LevelSelection");
    registry.add<SceneSwitch>("SceneSwitch");
    registry.add<InternetChecker>("InternetChecker");
    registry.add<BackKey>("BackKey");
    registry.add<ErrandRecord>("ErrandRecord");
    registry.add<FinishedMarks>("FinishedMarks");
    registry.add<OptionsPanel>("OptionsPanel");
}

} // namespace errands
