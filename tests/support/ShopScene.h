#pragma once

#include "support/GameplayScene.h"

#include "platform/input/Input.h"
#include "platform/ui/UiElements.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace errands::testing {

// The gameplay scene on flat ground with the mother (the Mother prefab, the controller's Player) standing at
// `motherAt`, plus the shop's own objects.
inline nlohmann::json shopScene(const nlohmann::json& extra, Vec3 motherAt = {0, 0, -6}) {
    using nlohmann::json;
    json scene = gameplayScene();
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Player") {
            o = {{"prefab", "Mother"}, {"name", "Mother"}, {"position", {motherAt.x, motherAt.y, motherAt.z}}};
        }
    }
    scene["objects"][0]["components"][0]["Player"] = "Mother";
    scene["objects"].push_back({{"name", "Ground"},
                                {"position", {0, -0.5, 0}},
                                {"components", {{{"type", "BoxCollider"}, {"size", {100, 1, 100}}}}}});
    for (const auto& o : extra) {
        scene["objects"].push_back(o);
    }
    return scene;
}

// A trigger volume of 2 × 2 × 2 standing on the ground at (x, 0, z).
inline nlohmann::json triggerZone(const std::string& name, float x, float z, nlohmann::json components) {
    components.insert(components.begin(),
                      nlohmann::json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}});
    return {{"name", name}, {"position", {x, 1, z}}, {"components", components}};
}

// A button whose click calls `op` (with `arg`, if given) on `component` at `target`.
inline nlohmann::json button(const std::string& name, const std::string& target, const std::string& component,
                             const std::string& op, nlohmann::json arg = nullptr) {
    nlohmann::json call = {{"target", target}, {"component", component}, {"op", op}};
    if (!arg.is_null()) {
        call["arg"] = std::move(arg);
    }
    return {{"name", name}, {"components", {{{"type", "Button"}, {"onClick", {call}}}}}};
}

// A passer-by: a kinematic sphere with that tag, parked far away and moved by the test.
inline nlohmann::json passerBy(const std::string& name, const std::string& tag) {
    return {{"name", name},
            {"tag", tag},
            {"position", {0, 1, -100}},
            {"components",
             {{{"type", "SphereCollider"}, {"radius", 0.4}},
              {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}}}}};
}

class ShopFixture : public GameplayFixture {
protected:
    // Loads the shop scene and lets the mother settle on the ground.
    void startShop(const nlohmann::json& extra, Vec3 motherAt = {0, 0, -6}) {
        addScene("Game Play", shopScene(extra, motherAt).dump());
        startGameplay();
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(5);
    }

    Input& input() { return engine.ensureSystem<Input>(); }
    SceneObject& mother() { return object("Mother"); }
    // Runs whole frames for about `s` seconds of game time.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    // Walks her along the stick's "Vertical" axis until `done` holds (at most `limit` seconds), then stops her.
    bool walkUntil(float vertical, const std::function<bool()>& done, float limit = 10) {
        input().setAxis("Vertical", vertical);
        bool reached = false;
        for (int i = 0; i < static_cast<int>(limit / kFrame) && !reached; ++i) {
            frames(1);
            reached = done();
        }
        input().setAxis("Vertical", 0);
        frames(1);
        return reached;
    }
    // Puts her somewhere between two frames and runs one, so the trigger volumes see the change.
    void teleport(Vec3 to) {
        mother().setPosition(to);
        frames(1);
    }
    // Clicks as the player does; fails the test when the button is hidden or missing.
    void click(const std::string& path) { EXPECT_TRUE(input().clickButton(path)) << path << " could not be clicked"; }
    std::string label(const std::string& path) { return component<TextLabel>(path).text; }
};

} // namespace errands::testing
