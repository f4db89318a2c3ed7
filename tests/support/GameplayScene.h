/*
 * Builds a small gameplay scene as JSON and offers a fixture that registers it beside two stub
 * scenes. Components refer to objects by path, so the names in the object tree and the paths in
 * the controller must change together. A test that needs particular progress calls setProgress,
 * then startGameplay, and reads the outcome through active and activeActivities.
 */
#pragma once

#include "support/EngineFixture.h"

#include "flow/PlayerPrefsManager.h"
#include "game/GameTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace errands::testing {

// A small "Game Play" scene with the controller, its HUD, the sequencer and ten activities. Activity i fires
// OnInit after delays[i] seconds, which switches on its child "Started".
inline nlohmann::json gameplayScene(const std::vector<float>& delays = std::vector<float>(10, 0.0f)) {
    using nlohmann::json;
    // The number of activities follows the number of delays: three delays give A0 to A2, and an
    // empty vector gives none.
    json activities = json::array();
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const std::string name = "A" + std::to_string(i);
        // For i = 3 the event targets "Activities/A3/Started". That child begins inactive, so
        // finding it switched on shows that OnInit has fired.
        activities.push_back(
            {{"name", name},
             {"components",
              {{{"type", "Activity"},
                {"OnInitDelayTimer", delays[i]},
                {"OnInit", {{{"target", "Activities/" + name + "/Started"}, {"op", "SetActive"}, {"arg", true}}}}}}},
             {"children", {{{"name", "Started"}, {"active", false}}}}});
    }
    // The panels start hidden and the buttons visible. The market fixture finds Pick, Drop,
    // TrollyPick and TrollyLeave by these names to hide them.
    json canvas = json::parse(R"({"name": "Canvas", "children": [
        {"name": "PausePanel", "active": false}, {"name": "SkipPannel", "active": false},
        {"name": "CompletePanel", "active": false}, {"name": "GameOverPanel", "active": false},
        {"name": "Loading", "active": false},
        {"name": "ObjectivePanel", "components": [{"type": "Animator",
            "controller": {"parameters": {"Open": false}, "states": [{"name": "Idle"}]}}],
         "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]},
        {"name": "SkipButn", "components": [{"type": "Button"}]}, {"name": "NextBtn", "components": [{"type": "Button"}]},
        {"name": "Pick", "components": [{"type": "Button"}]}, {"name": "Drop", "components": [{"type": "Button"}]},
        {"name": "TrollyPick", "components": [{"type": "Button"}]},
        {"name": "TrollyLeave", "components": [{"type": "Button"}]}, {"name": "Controls"}]})");
    json gameManager = {{"type", "GameManager"},
                        {"PausePanel", "Canvas/PausePanel"},
                        {"SkipPannel", "Canvas/SkipPannel"},
                        {"CompletePanel", "Canvas/CompletePanel"},
                        {"GameOverPanel", "Canvas/GameOverPanel"},
                        {"objectivepanel", "Canvas/ObjectivePanel"},
                        {"InfoText", "Canvas/ObjectivePanel/Text"},
                        {"skipButn", "Canvas/SkipButn"},
                        {"nextBtn", "Canvas/NextBtn"},
                        {"loading", "Canvas/Loading"},
                        {"pick", "Canvas/Pick"},
                        {"Drop", "Canvas/Drop"},
                        {"TrollyPickBtn", "Canvas/TrollyPick"},
                        {"TrollyLeaveButton", "Canvas/TrollyLeave"},
                        {"PlayerControls", "Canvas/Controls"},
                        {"Player", "Player"},
                        {"PlayerCar", "Car"}};
    // Keep GameManager first, with the controller as its first component: the shop scene replaces
    // the controller's Player path through index 0 of both arrays.
    return {
        {"objects",
         {{{"name", "GameManager"}, {"components", {gameManager}}},
          {{"name", "Managers"},
           {"components", {{{"type", "ActivityManager"}, {"Activities", "Activities"}}, {{"type", "SaveManager"}}}}},
          canvas,
          {{"name", "Player"}, {"tag", "Player"}},
          {{"name", "Car"}, {"tag", "car"}},
          {{"name", "Activities"}, {"children", activities}}}}};
}

// Derived fixtures add "Game Play" again with a scene of their own before loading it.
class GameplayFixture : public EngineFixture {
protected:
    GameplayFixture() {
        registerGameTypes(TypeRegistry::global());
        addScene("Game Play", gameplayScene().dump());
        addScene("Main Menu", R"({"objects": [{"name": "Menu"}]})");
        addScene("Level Selection", R"({"objects": [{"name": "Levels"}]})");
    }

    // Both numbers are passed on without a range check. Call this before startGameplay if the
    // scene's start is to see them.
    void setProgress(int activity, int unlocked) {
        PlayerPrefsManager::ActivityPref(activity);
        PlayerPrefsManager::UnlockedActivityPref(unlocked);
    }
    // Loads the gameplay scene and runs its first frame (the scene's start).
    void startGameplay() {
        loadNow("Game Play");
        frames(1);
    }
    // Takes the parents into account: an object that is itself switched on still counts as
    // inactive under a hidden parent.
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
    // Looks at each activity's own flag, whatever its parent's state. Indices come out in
    // ascending order and match the names, so A0 and A2 switched on give {0, 2}.
    std::vector<int> activeActivities() {
        std::vector<int> out;
        for (int i = 0; i < object("Activities").childCount(); ++i) {
            if (object("Activities").child(i)->activeSelf()) {
                out.push_back(i);
            }
        }
        return out;
    }
};

} // namespace errands::testing
