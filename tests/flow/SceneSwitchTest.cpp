/*
 * Checks what the digit 1 key and Escape do in a scene holding a SceneSwitch component. Each test
 * lets a frame pass, taps a key through the input system and steps on before looking at the
 * engine's active scene, its logged errors and whether the device was asked to quit.
 */
#include "support/EngineFixture.h"

#include "game/GameTypes.h"
#include "platform/input/Input.h"

namespace errands::testing {
namespace {

class SceneSwitchTest : public EngineFixture {
protected:
    SceneSwitchTest() {
        // The scene text names its component by type, so the types are registered before the scene
        // is loaded.
        registerGameTypes(TypeRegistry::global());
        addScene("Town", R"({"objects": [{"name": "Debug", "components": [{"type": "SceneSwitch"}]}]})");
        loadNow("Town");
    }
    Input& input() { return engine.ensureSystem<Input>(); }
};

TEST_F(SceneSwitchTest, digitOneAsksForAMissingSceneWhichLogsTheEnginesErrorAndChangesNothing) {
    frames(1);
    input().tapKey(Key::Alpha1);
    frames(2);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "Scene \"Structure_01\" couldn't be loaded because it is not in the build list"});
    EXPECT_EQ(engine.activeScene(), "Town");
    EXPECT_NE(engine.findPath("Debug"), nullptr);
    EXPECT_FALSE(engine.device().quitRequested());
}

TEST_F(SceneSwitchTest, digitOneLoadsTheSceneAtOnceWhenTheBuildHasIt) {
    addScene("Structure_01", R"({"objects": [{"name": "Structure"}]})");
    frames(1);
    input().tapKey(Key::Alpha1);
    frames(1);
    EXPECT_EQ(engine.activeScene(), "Structure_01") << "at the end of that frame, with no loading sequence";
}

TEST_F(SceneSwitchTest, escapeTheBackKeyQuits) {
    frames(1);
    EXPECT_FALSE(engine.device().quitRequested());
    input().tapKey(Key::Escape);
    frames(1);
    EXPECT_TRUE(engine.device().quitRequested());
}

} // namespace
} // namespace errands::testing
