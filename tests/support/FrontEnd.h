#pragma once

#include "support/GameplayScene.h"

#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElements.h"

#include <string>
#include <string_view>
#include <vector>

namespace errands::testing {

// The build's own front-end scenes (read from the build list) in front of the small "Game Play" scene of the
// gameplay fixture. Links opened are recorded and the network is up unless a test says so. The splash scene
// places the ad adapters; the video network here never has an ad ready, so every standard ad request takes the
// same road and ends with the adapters' preloads, which the networks' call record shows.
class FrontEndFixture : public GameplayFixture {
protected:
    FrontEndFixture() {
        const auto buildList = Engine::defaultAssetRoot() / "scenes/build.json";
        EXPECT_TRUE(engine.scenes().loadBuildList(buildList));
        SceneCatalog build;
        build.loadBuildList(buildList);
        firstScene = build.names().front();
        // The build's own "Game Play" is the town; these tests look at the flow around the small one.
        addScene("Game Play", gameplayScene().dump());
        VideoAdNetwork& video = engine.ensureSystem<VideoAdNetwork>();
        VideoAdNetwork::Behaviour never = video.behaviour();
        never.fillRate = 0;
        video.setBehaviour(never);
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
    void forgetAdRequests() { engine.ensureSystem<PlacementAdNetwork>().clearCalls(); }
    // Standard ad requests made: with no video ready, each one ends by preloading a rewarded video, which nothing
    // else loads in the front end.
    std::size_t adRequests() {
        std::size_t n = 0;
        for (const auto& call : engine.ensureSystem<PlacementAdNetwork>().calls()) {
            n += call.text.rfind("placement: load rewarded video ", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::string firstScene; // of the build list: the application starts with it
    std::vector<std::string> opened;
};

} // namespace errands::testing
