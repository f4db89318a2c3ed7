/*
 * Switches the device's reported network state and checks that the no-internet panel follows one
 * frame later, blocks clicks on what lies beneath, stays in place across a scene change, and
 * offers an exit button that requests a quit.
 */
#include "support/FrontEnd.h"

namespace errands::testing {
namespace {

using InternetCheckerTest = FrontEndFixture;

TEST_F(InternetCheckerTest, thePanelFollowsTheNetworkFrameByFrameInEveryScene) {
    startApp();
    const std::string panel = "Game Services/No Internet";
    EXPECT_FALSE(object(panel).activeSelf());
    engine.device().overrideReachability(false);
    frames(1);
    EXPECT_TRUE(object(panel).activeSelf()) << "flight mode shows it in the next frame";
    EXPECT_FALSE(engine.ensureSystem<Input>().clickButton("Canvas/Play")) << "nothing under the gate takes clicks";
    loadNow("Level Selection");
    frames(1);
    EXPECT_TRUE(object(panel).activeSelf()) << "the gate came with the splash and stays";
    engine.device().overrideReachability(true);
    frames(1);
    EXPECT_FALSE(object(panel).activeSelf());
}

TEST_F(InternetCheckerTest, thePanelsExitButtonQuits) {
    startApp();
    engine.device().overrideReachability(false);
    frames(1);
    // Checked before the click so that the request seen afterwards is known to come from the
    // button, not from losing the network.
    EXPECT_FALSE(engine.device().quitRequested());
    EXPECT_TRUE(engine.ensureSystem<Input>().clickButton("Game Services/No Internet/Exit"));
    EXPECT_TRUE(engine.device().quitRequested());
}

} // namespace
} // namespace errands::testing
