/*
 * Runs the splash scene from a deliberately wrong starting state and checks what it sets up before
 * handing over to the main menu.
 */
#include "support/FrontEnd.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "flow/Splash.h"

namespace errands::testing {
namespace {

using SplashTest = FrontEndFixture;

TEST_F(SplashTest, theFirstSceneOfTheBuildIsTheSplashWhichMarksTheRatingKeepsAwakeAndLoadsTheMainMenu) {
    // The rating mark must end at 1 whether it was 0 or already 1. The sleep setting and time
    // scale are spoiled on each pass, since the first pass leaves them as the checks want them.
    for (int ratingBefore : {0, 1}) {
        engine.prefs().setInt(PrefKeys::ShowRating, ratingBefore);
        engine.device().setNeverSleep(false);
        engine.time().setTimeScale(GameManager::kPausedTimeScale);
        loadNow(firstScene);
        ASSERT_NE(engine.findPath("Splash"), nullptr) << "the splash scene is first in the build list";
        // The first frame shows the overlay and leaves the loading task running; the switch itself
        // is seen after the second.
        frames(1);
        EXPECT_EQ(engine.prefs().getInt(PrefKeys::ShowRating), 1) << ratingBefore;
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
        EXPECT_TRUE(engine.device().neverSleep());
        EXPECT_TRUE(object("Canvas/Loading").activeSelf()) << "behind the loading overlay";
        EXPECT_EQ(component<Splash>("Splash").runningTaskCount("loadScene"), 1u);
        frames(1);
        EXPECT_EQ(engine.activeScene(), "Main Menu");
        EXPECT_TRUE(errors().empty()) << errors()[0];
    }
}

} // namespace
} // namespace errands::testing
