#include "support/EngineFixture.h"

#include "game/GameTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/ui/UiClicks.h"
#include "platform/ui/UiElements.h"

#include <string>

namespace errands::testing {
namespace {

class ClickSoundTest : public EngineFixture {
protected:
    // GoogleTest runs the constructor before SetUp, so the component types named in the scene JSON
    // are registered by the time that scene is loaded.
    ClickSoundTest() { registerGameTypes(TypeRegistry::global()); }
    void SetUp() override {
        addScene("Panel", R"({"objects": [
            {"name": "UI Click", "components": [{"type": "ClickSound", "quietUnder": ["Canvas/Keypad"]},
                                               {"type": "AudioSource", "clip": "click", "playOnAwake": false}]},
            {"name": "Canvas", "children": [
                {"name": "Play", "components": [{"type": "Button", "label": "Play"}]},
                {"name": "Locked", "components": [{"type": "Button", "label": "Locked", "interactable": false}]},
                {"name": "Later", "active": false, "components": [{"type": "Button", "label": "Later"}]},
                {"name": "Rebound", "components": [{"type": "Button", "label": "Rebound"}]},
                {"name": "Keypad", "children": [{"name": "1", "components": [{"type": "Button", "label": "1"}]}]}]}]})");
        loadNow("Panel");
        ASSERT_TRUE(errors().empty()) << errors().front();
        frames(1);
    }
    // Whether a click on the button at `path` is heard.
    bool heardClicking(const std::string& path) {
        auto& audio = engine.ensureSystem<AudioSystem>();
        const auto before = audio.detachedClips().size();
        engine.ensureSystem<Input>().clickButton(path);
        // The list must grow by exactly one and end in "click". A click that added two clips, or a
        // different one, therefore counts as not heard.
        return audio.detachedClips().size() == before + 1 && audio.detachedClips().back() == "click";
    }
};

TEST_F(ClickSoundTest, aButtonThatTakesTheClickClicksAndOneThatRefusesItOrBeepsOfItsOwnDoesNot) {
    // A component that takes a shared button over drops the listeners on it; the click is still heard.
    bool reboundRan = false;
    component<Button>("Canvas/Rebound").onClick.removeAllListeners();
    component<Button>("Canvas/Rebound").onClick.addListener([&] { reboundRan = true; });
    object("Canvas/Later").setActive(true); // shown after the click sound started
    frames(1);
    struct Case {
        const char* button;
        bool heard;
    } cases[] = {
        {"Canvas/Play", true},    {"Canvas/Locked", false},   {"Canvas/Later", true},
        {"Canvas/Rebound", true}, {"Canvas/Keypad/1", false},
    };
    // The Rebound entry also runs the listener added above, so the reboundRan check after the loop
    // depends on that entry staying in the table.
    for (const Case& c : cases) {
        EXPECT_EQ(heardClicking(c.button), c.heard) << c.button;
    }
    EXPECT_TRUE(reboundRan);

    object("UI Click").setActive(false);
    frames(1);
    EXPECT_FALSE(heardClicking("Canvas/Play")) << "hidden, it is silent";
    object("UI Click").setActive(true);
    frames(1);
    EXPECT_TRUE(heardClicking("Canvas/Play"));
}

// Each load makes a new click sound that listens to the engine's clicks; the one of the scene before goes with
// its scene, and so does its listener.
TEST_F(ClickSoundTest, loadingTheSceneAgainAndAgainLeavesOneListenerAndNoLeftoverObjects) {
    const auto& clicks = engine.ensureSystem<UiClicks>().buttonClicked;
    ASSERT_EQ(clicks.listenerCount(), 1u);
    std::size_t tokensAfterOne = 0;
    for (int load = 1; load <= 200; ++load) {
        loadNow("Panel");
        frames(1);
        if (load == 1) {
            tokensAfterOne = Object::liveTokens();
        }
    }
    EXPECT_EQ(clicks.listenerCount(), 1u);
    EXPECT_EQ(Object::liveTokens(), tokensAfterOne) << "objects (or what remembers them) outlived their scene";
    EXPECT_TRUE(heardClicking("Canvas/Play"));
}

} // namespace
} // namespace errands::testing
