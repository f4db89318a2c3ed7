/*
 * Checks how activities are listed, unlocked, started and failed, using the gameplay scene the
 * fixture builds. A test first sets the saved progress or adds an altered scene, then calls
 * startGameplay, and reads the result from the manager, the saved values and the objects' active
 * flags. Waits are measured in frames, sixty to the second.
 */
#include "support/GameplayScene.h"

#include "activities/Activity.h"
#include "activities/ActivityManager.h"
#include "activities/WayPointContainer.h"
#include "flow/GameManager.h"

namespace errands::testing {
namespace {

class ActivityManagerTest : public GameplayFixture {
protected:
    ActivityManager& manager() { return *ActivityManager::Instance(); }
    errands::Activity& activity(int i) { return component<errands::Activity>("Activities/A" + std::to_string(i)); }
};

TEST_F(ActivityManagerTest, theListFollowsTheContainersChildren) {
    setProgress(2, 2);
    startGameplay();
    ASSERT_EQ(manager().Activity.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(manager().Activity[static_cast<std::size_t>(i)].get(), object("Activities").child(i));
    }
    EXPECT_FALSE(manager().currentwaypoint) << "no waypoint container on this activity";
}

// The unlock moves the saved index from 3 to 4 while A3 stays the active one; NextActivity then
// acts on that index. An explicit 7 is written as it is, and the unlocked value stays at the 5 set
// here.
TEST_F(ActivityManagerTest, unlockingTheNextActivityWritesOnlyTheIndexUntilNextActivitySwitches) {
    setProgress(3, 5);
    startGameplay();
    manager().NexActivityUnlock();
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
    EXPECT_EQ(activeActivities(), std::vector<int>{3});
    manager().NextActivity();
    EXPECT_EQ(activeActivities(), std::vector<int>{4});
    manager().NexActivityUnlock(7);
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 7);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 5);
}

TEST_F(ActivityManagerTest, eachActivationStartsItsOwnWaitAndDeactivationCancelsIt) {
    std::vector<float> delays(10, 1.0f);
    addScene("Game Play", gameplayScene(delays).dump());
    startGameplay();
    SceneObject& started = object("Activities/A0/Started");
    // Half of the one second wait. Had it survived the switch off, Started would come on about 30
    // frames into the second wait, well inside the 59 checked below.
    frames(30);
    object("Activities/A0").setActive(false);
    object("Activities/A0").setActive(true);
    frames(59);
    EXPECT_FALSE(started.activeSelf()) << "the first wait was cancelled with the deactivation";
    frames(1);
    EXPECT_TRUE(started.activeSelf());

    // Two init sequences side by side: OnInit fires once for each.
    started.setActive(false);
    activity(0).OnActivityInit();
    frames(60);
    EXPECT_TRUE(started.activeSelf());
    EXPECT_EQ(activity(0).runningTaskCount("OnActivityInitIEnumerator"), 0u);
}

TEST_F(ActivityManagerTest, failingFiresOnFailedOnlyWhenSetAndTakesTheControllerOnEnable) {
    startGameplay();
    auto& a = activity(0);
    EXPECT_EQ(a.UI.get(), GameManager::instance.get());
    a.ActivityFailed();
    EXPECT_TRUE(errors().empty());
    a.OnFailed.addListener([&] { object("Activities/A0/Started").setActive(false); });
    frames(1);
    a.ActivityFailed();
    EXPECT_FALSE(object("Activities/A0/Started").activeSelf());
}

TEST_F(ActivityManagerTest, theCurrentWaypointContainerIsTheOneOnTheActivitysOwnObject) {
    auto scene = gameplayScene();
    // A1 carries the container itself, while A2 has one only on a nested child. For A2 the manager
    // must therefore agree with a lookup on A2's own object, not find the nested one.
    scene["objects"][5]["children"][1]["components"].push_back({{"type", "WayPointContainer"}});
    scene["objects"][5]["children"][2]["children"].push_back(
        {{"name", "Nested"}, {"components", {{{"type", "WayPointContainer"}}}}});
    addScene("Game Play", scene.dump());
    for (int index : {1, 2}) {
        setProgress(index, 2);
        startGameplay();
        auto* own = object("Activities/A" + std::to_string(index)).getComponent<WayPointContainer>();
        EXPECT_EQ(manager().currentwaypoint.get(), own) << index;
    }
}

} // namespace
} // namespace errands::testing
