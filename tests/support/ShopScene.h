#pragma once

#include "support/GameplayScene.h"
#include "support/Probe.h"

#include "platform/input/Input.h"
#include "platform/ui/UiElements.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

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

// Shops and the market: the gameplay scene with the mother on flat ground and the scene's own objects added.
// startShop names her "Mother" (the prefab's own name) on a 100 m ground; startMarket names her "Player" (as the
// market's components expect) on a 60 m floor, with the shared HUD buttons hidden as the scene starts them and a
// Probe on "Log" that scene events can report through. Builders for the market's trolley and shelves are static.
class ShopFixture : public GameplayFixture {
protected:
    using json = nlohmann::json;

    ShopFixture() { Probe::registerType(); }

    // The trolley "mesh_cart_01" at z with its trigger volume, pushed at 1 m ahead of her; its basket holds the
    // inactive copies of the goods (realitom).
    // Its volume is `size` (0.8 x 1.2 x 0.8 by default), and taking it puts it `ahead` metres in front of her.
    static json trolley(float z, json basket = json::array(), Vec3 size = {0.8f, 1.2f, 0.8f}, float ahead = 1,
                        float turned = 35) {
        json zone = {{"type", "TrollyColliders"},    {"Player", "Player"},
                     {"Child", "mesh_cart_01"},      {"Parent", "Player"},
                     {"Pos", {0, 0, ahead}},         {"Rot", {0, 0, 0}},
                     {"PlayerHands", "Player/Hand"}, {"OnPick", say("trolley taken")},
                     {"OnDrop", say("trolley left")}};
        return {{"name", "mesh_cart_01"},
                {"position", {0, 0, z}},
                {"rotation", {0, turned, 0}},
                {"components",
                 {{{"type", "BoxCollider"},
                   {"isTrigger", true},
                   {"size", {size.x, size.y, size.z}},
                   {"center", {0, size.y / 2, 0}}},
                  zone}},
                {"children", {{{"name", "Basket"}, {"position", {0, 0.8, 0}}, {"children", basket}}}}};
    }
    // A shelf item's marker at z (a 1 m deep trigger volume with a particle effect) and its goods "<name>Goods"
    // on the shelf; its final place is "mesh_cart_01/Basket/<name>".
    static json shelfItem(const std::string& name, float z, Vec3 scale = {1, 1, 1}) {
        json item = {{"type", "ItomsTrigger"},
                     {"PlayerHands", "Player/Hand"},
                     {"Pos", {0, 0.1, 0.05}},
                     {"Rot", {0, 90, 0}},
                     {"Scale", {scale.x, scale.y, scale.z}},
                     {"partical", "Shelf/" + name},
                     {"itom", "Shelf/" + name + "Goods"},
                     {"realitom", "mesh_cart_01/Basket/" + name},
                     {"Player", "Player"},
                     {"TaskEnd", say("dropped " + name)}};
        return {{"name", name},
                {"position", {0.4, 0, z}},
                {"components",
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}},
                  {{"type", "ParticleEffect"}},
                  item}}};
    }
    static json goods(const std::string& name, float z) {
        return {{"name", name + "Goods"}, {"position", {1.2, 1.0, z}}, {"rotation", {0, 0, 20}}};
    }
    static json basketCopy(const std::string& name) { return {{"name", name}, {"active", false}}; }
    // The shelf holds the items' markers and goods.
    static json shelf(json items) { return {{"name", "Shelf"}, {"children", std::move(items)}}; }
    static json say(const std::string& what) {
        return json::array({{{"target", "Log"}, {"component", "Probe"}, {"op", "Say"}, {"arg", what}}});
    }

    // Loads the shop scene and lets the mother settle on the ground.
    void startShop(const nlohmann::json& extra, Vec3 motherAt = {0, 0, -6}) {
        motherName_ = "Mother";
        addScene("Game Play", shopScene(extra, motherAt).dump());
        startGameplay();
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(5);
    }

    // Starts "Game Play" with `extra` root objects added, and lets the mother settle on the floor.
    void startMarket(const json& extra) {
        motherName_ = "Player";
        json scene = gameplayScene();
        for (auto& o : scene["objects"]) {
            if (o["name"] == "Player") {
                o = {{"prefab", "Mother"}, {"name", "Player"}, {"position", {0, 0, 0}}};
            }
            if (o["name"] == "Canvas") {
                for (auto& c : o["children"]) {
                    if (c["name"] == "Pick" || c["name"] == "Drop" || c["name"] == "TrollyPick" ||
                        c["name"] == "TrollyLeave") {
                        c["active"] = false;
                    }
                }
            }
        }
        scene["objects"].push_back({{"name", "Floor"},
                                    {"position", {0, -0.5, 0}},
                                    {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}});
        scene["objects"].push_back({{"name", "Log"}, {"components", {{{"type", "Probe"}}}}});
        for (const auto& o : extra) {
            scene["objects"].push_back(o);
        }
        addScene("Game Play", scene.dump());
        startGameplay();
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(10);
    }

    Input& input() { return engine.ensureSystem<Input>(); }
    SceneObject& mother() { return object(motherName_); }
    // Runs whole frames for about `s` seconds of game time.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame))); }
    // Holds the stick until `done` holds (checked after every frame) or `seconds` have passed, then lets go.
    // Returns whether `done` was reached.
    bool walk(float horizontal, float vertical, const std::function<bool()>& done, float seconds = 10) {
        input().setAxis("Horizontal", horizontal);
        input().setAxis("Vertical", vertical);
        bool reached = false;
        for (int i = 0; i < static_cast<int>(seconds * 60) && !reached; ++i) {
            frames(1);
            reached = done();
        }
        input().setAxis("Horizontal", 0);
        input().setAxis("Vertical", 0);
        return reached;
    }
    // Walks her along the stick's "Vertical" axis until `done` holds (at most `limit` seconds), then stops her and
    // runs one more frame.
    bool walkUntil(float vertical, const std::function<bool()>& done, float limit = 10) {
        const bool reached = walk(0, vertical, done, limit);
        frames(1);
        return reached;
    }
    bool walkUntilShown(const std::string& path, float vertical = 1) {
        return walk(0, vertical, [&] { return shown(path); });
    }
    bool walkUntilHidden(const std::string& path, float vertical = 1) {
        return walk(0, vertical, [&] { return !shown(path); });
    }
    // Forward along +z until her position passes z.
    bool walkToZ(float z) {
        return walk(0, 1, [&] { return mother().position().z >= z; });
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    // Clicks as the player does: false when the button is hidden or missing.
    bool click(const std::string& path) { return input().clickButton(path); }
    // Clicks and fails the test when the button cannot be clicked.
    void press(const std::string& path) { EXPECT_TRUE(click(path)) << path << " could not be clicked"; }
    // Puts her somewhere between two frames and runs one, so the trigger volumes see the change.
    void teleport(Vec3 to) {
        mother().setPosition(to);
        frames(1);
    }
    std::string label(const std::string& path) { return component<TextLabel>(path).text; }
    // Walks up to the parked trolley and takes it.
    void takeTrolley() {
        ASSERT_TRUE(walkUntilShown("Canvas/TrollyPick"));
        ASSERT_TRUE(click("Canvas/TrollyPick"));
        frames(1);
    }
    bool inHand(const SceneObject& o) { return o.parent() == &object("Player/Hand"); }
    std::vector<std::string>& said() { return component<Probe>("Log").calls; }

private:
    std::string motherName_ = "Mother";
};

} // namespace errands::testing
