#include "support/FrontEnd.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"

namespace errands::testing {
namespace {

using SceneFlowTest = FrontEndFixture;

// Every move of the front end's scene table, in order, each behind the loading overlay of the scene it leaves.
TEST_F(SceneFlowTest, theScenesFollowOneAnotherAsTheFlowTableSays) {
    setProgress(9, 9);
    startApp();
    EXPECT_EQ(engine.activeScene(), "Main Menu");

    auto viaButton = [&](const char* button, const char* to) {
        SCOPED_TRACE(std::string(button) + " -> " + to);
        ASSERT_TRUE(engine.ensureSystem<Input>().clickButton(button));
        EXPECT_TRUE(object("Canvas/Loading").activeSelf());
        ASSERT_TRUE(runUntil(to));
        frames(1);
    };
    viaButton("Canvas/Play", "Level Selection");
    viaButton("Canvas/Play", "Game Play");
    GameManager::instance->Home();
    ASSERT_TRUE(runUntil("Main Menu"));
    frames(1);
    viaButton("Canvas/Play", "Level Selection");
    viaButton("Canvas/Levels/Level 10", "Game Play");
    EXPECT_EQ(activeActivities(), std::vector<int>{9});
    GameManager::instance->Next(); // after the last activity
    ASSERT_TRUE(runUntil("Level Selection"));
    frames(1);
    viaButton("Canvas/Back", "Main Menu");
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(adRequests(), 3u) << "two Play in the main menu and one level button";
}

} // namespace
} // namespace errands::testing
