#pragma once

#include "support/GameplayScene.h"

#include "platform/Input.h"
#include "platform/UiElements.h"

#include <string>
#include <string_view>
#include <vector>

namespace errands::testing {

// The build's own front-end scenes (read from the build list) in front of the small "Game Play" scene of the
// gameplay fixture. Links opened are recorded and the network is up unless a test says so. These scenes carry no
// ad adapters, so every standard ad request fails inside the ad layer: what the flow catches shows in the log.
class FrontEndFixture : public GameplayFixture {
protected:
    FrontEndFixture() {
        const auto buildList = Engine::defaultAssetRoot() / "scenes/build.json";
        EXPECT_TRUE(engine.scenes().loadBuildList(buildList));
        SceneCatalog build;
        build.loadBuildList(buildList);
        firstScene = build.names().front();
        engine.device().overrideReachability(true);
        engine.device().setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    // Starts the application on the first scene of the build list and runs until the main menu has started.
    void startApp() {
        loadNow(firstScene);
        runUntil("Main Menu");
        frames(1);
    }
    // Frames until `scene` is the active scene (at most `limit`); false if it never is.
    bool runUntil(const std::string& scene, int limit = 10) {
        for (int i = 0; i < limit && engine.activeScene() != scene; ++i) {
            frames(1);
        }
        return engine.activeScene() == scene;
    }
    // Clicks a button as the player would, then runs frames until `scene` has started (its first frame ran).
    void clickAndArrive(const std::string& button, const std::string& scene) {
        ASSERT_TRUE(engine.ensureSystem<Input>().clickButton(button)) << button;
        ASSERT_TRUE(runUntil(scene)) << button << " should lead to " << scene << ", not " << engine.activeScene();
        frames(1);
    }
    bool interactable(const std::string& path) { return component<Button>(path).interactable; }
    // Warnings that contain `text`.
    std::size_t warnings(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& line : log.texts(LogLevel::Warning)) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // Standard ad requests made and their failure ignored.
    std::size_t adRequests() const { return warnings("standard ad request failed"); }

    std::string firstScene; // of the build list: the application starts with it
    std::vector<std::string> opened;
};

} // namespace errands::testing
