// The build's own scenes, headless: what their configuration does around the end of an errand and on Escape.
#include "support/EngineFixture.h"

#include "activities/Dialogue.h"
#include "activities/GuideArrow.h"
#include "activities/PetrolPampCarTriger.h"
#include "activities/TimelineController.h"
#include "activities/TriggerEvent.h"
#include "flow/GameManager.h"
#include "flow/MyTimer.h"
#include "flow/PlayerPrefsManager.h"
#include "game/GameTypes.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/LogOutput.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/model/ModelRenderer.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleInput.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/UiElements.h"
#include "player/CarTrigger.h"
#include "shopping/ATMTrigger.h"
#include "shopping/BottlePickerTrigger.h"
#include "shopping/Itoms.h"
#include "shopping/TrollyColliders.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

// Loads the game's real scenes without a window and checks how their objects, buttons, clocks and
// sounds behave. A test writes the errand into the preferences through start(), steps the engine
// frame by frame, and reads the result from scene objects found by path. startPlaying() and
// runUntil() wait for a state instead of a fixed number of frames, while click() and escape() send
// input and run the frame that handles it. Input axes keep their value until they are set again,
// so tests put them back to 0. Many tests switch steps or call components directly to reach a late
// point of an errand.
class GamePlaySceneTest : public EngineFixture {
protected:
    // The types are registered before any scene is loaded. EXPECT is used because GoogleTest's
    // ASSERT macros return from the function and cannot be used in a constructor.
    GamePlaySceneTest() {
        registerGameTypes(TypeRegistry::global());
        EXPECT_TRUE(engine.scenes().loadBuildList(Engine::defaultAssetRoot() / "scenes" / "build.json"));
    }
    // The preferences are the only way the errand's number reaches the scene, so both are written
    // before the load.
    void start(int activity) {
        PlayerPrefsManager::ActivityPref(activity);
        PlayerPrefsManager::UnlockedActivityPref(activity);
        loadNow("Game Play");
        frames(1);
    }
    // Starts the errand and lets its opening cutscene play out, until she can move.
    void startPlaying(int activity) {
        start(activity);
        // All three conditions are needed. "No cutscene showing" is also true in the frames before
        // the opening one begins, when the loading panel is still up. A failure here returns from
        // this helper only, not from the calling test.
        ASSERT_TRUE(runUntil(
            [&] { return shown("Mother") && !shown("HUD/Panels/Loading") && !CutscenePlayer::anyShowing(engine); },
            60));
    }
    // Runs frames of 0.1 s until `done` holds, at most `seconds` of game time; whether it came.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each frame, so one that already holds costs no game time.
        // The extra test after the loop counts the last frame: with 1 s there are about ten frames
        // and a check after the tenth.
        for (float t = 0; t < seconds; t += 0.1f) {
            if (done()) {
                return true;
            }
            frames(1, 0.1f);
        }
        return done();
    }
    void escape() {
        // The key is only queued here; the frame that follows lets the scene react to it.
        engine.ensureSystem<Input>().tapKey(Key::Escape);
        frames(1);
    }
    void click(const std::string& path) {
        // The top panel is read before the click, because the click may open or close one and the
        // failure message should name the panel that was in the way.
        const ModalPanel* top = ModalPanel::top(engine);
        ASSERT_TRUE(engine.ensureSystem<Input>().clickButton(path))
            << path << (shown(path) ? " is shown" : " is not shown")
            << "; the panel on top: " << (top ? top->object().path() : "none")
            << (engine.screenCovered() ? "; an ad covers the screen" : "");
        frames(1);
    }
    bool shown(const std::string& path) {
        // A path that finds no object gives false, just like an inactive object. Checks that
        // something is not shown therefore depend on the path staying in step with the scene.
        SceneObject* o = engine.findPath(path);
        return o && o->activeInHierarchy();
    }
    // Why the player's camera does not show `target` (outside its view, or behind something solid); "" if it does.
    std::string unseen(const std::string& target) {
        const SceneObject& seen = object(target);
        const Vec3 point = seen.position();
        Camera* camera = Camera::main(engine);
        if (!camera) {
            return "no camera";
        }
        // In the camera's own space z is the distance straight ahead, so the view test needs only
        // ratios of x and y to z.
        const Vec3 local = camera->object().inverseTransformPoint(point);
        // Half the height of the view at distance 1. With a field of view of 60 degrees this is
        // tan(30°) = 0.577, so at 10 m ahead a point may lie up to 5.77 m above or below the axis.
        // The width is this times the aspect ratio.
        const float halfHeight = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        // The near-plane test comes first and also rejects points behind the camera, for which the
        // comparisons with z would mean nothing.
        if (local.z <= camera->nearClip || std::fabs(local.y) > local.z * halfHeight ||
            std::fabs(local.x) > local.z * halfHeight * camera->aspect) {
            return "outside the camera's view";
        }
        const Vec3 from = camera->object().position();
        const Vec3 way = point - from;
        // The direction is scaled to length 1 and the ray ends at the target's position, so
        // something solid beyond the target does not count as hiding it.
        auto hit = engine.ensureSystem<PhysicsWorld>().raycast(from, way * (1 / way.length()), way.length());
        // Hitting the target's own collider means it is visible. Only the ray to its position is
        // tested, not its whole outline.
        if (hit && &hit->collider->object() != &seen) {
            return "behind \"" + hit->collider->object().path() + "\"";
        }
        return "";
    }
};

TEST_F(GamePlaySceneTest, arrivingAtTheMarketStopsTheClockSoNoGameOverFollowsTheCompletion) {
    // start() is enough here, since the test waits for the Drive step itself as the sign that the
    // cutscene is over.
    start(3);
    const std::string errand = "Activities/3 Drive To The Market";
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Drive"); }, 60)) << "the opening cutscene ends";
    ASSERT_TRUE(shown(errand + "/Timer"));
    // The car pulls into the car park with one second left on the clock.
    component<MyTimer>(errand + "/Timer").textCount = 1;
    // The car is placed straight into the parking zone; the next frames let the zone notice it.
    object("Family Car").setPosition(object(errand + "/Market Parking").position());
    frames(3, 0.1f);
    EXPECT_FALSE(shown(errand + "/Timer")) << "the clock is switched off as the errand is done";
    ASSERT_TRUE(runUntil([&] { return shown("HUD/Panels/Complete"); }, 5));
    // This is 30 s of game time, far more than the one second left, so a clock that still ran
    // would have brought up the game over panel.
    frames(300, 0.1f);
    EXPECT_FALSE(shown("HUD/Panels/Game Over"));
    EXPECT_TRUE(component<Button>("HUD/Panels/Complete/Next").takesClicks());
    EXPECT_FALSE(component<Button>("HUD/Hud/Pause").takesClicks()) << "the HUD is under the completion panel";
    EXPECT_FALSE(component<Button>("HUD/Hud/Skip").takesClicks());
    EXPECT_EQ(engine.prefs().getInt("Finished3"), 1) << "the level selection marks it finished";
    // The errand before it must stay unmarked, which shows that only the finished one was
    // recorded.
    EXPECT_EQ(engine.prefs().getInt("Finished2"), 0);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The closing events are invoked directly instead of playing up to them, so this covers what the
// scene connects to those events and not how they are triggered.
TEST_F(GamePlaySceneTest, theEventThatEndsEachOtherTimedErrandSwitchesItsClockOff) {
    struct Case {
        int activity;
        std::string errand;
        std::function<void(Engine&)> finish;
    };
    const Case cases[] = {
        {1, "Activities/1 Out The Door",
         [](Engine& e) {
             e.findPath("Activities/1 Out The Door/Pump Bay")
                 ->getComponent<PetrolPampCarTriger>()
                 ->Triggerevents.invoke();
         }},
        {7, "Activities/7 Ice Cream In The Park",
         [](Engine& e) {
             e.findPath("Activities/7 Ice Cream In The Park/Ice Cream Zone")
                 ->getComponent<TriggerEvent>()
                 ->Triggerevent.invoke();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errand);
        start(c.activity);
        ASSERT_TRUE(runUntil([&] { return shown(c.errand + "/Timer"); }, 30));
        frames(5, 0.1f);
        // With one second left, a clock that outlived the event would run out during the closing
        // cutscene or the 5 s after it.
        component<MyTimer>(c.errand + "/Timer").textCount = 1;
        c.finish(engine);
        frames(1, 0.1f);
        EXPECT_FALSE(shown(c.errand + "/Timer"));
        EXPECT_TRUE(runUntil([&] { return shown("HUD/Panels/Complete"); }, 120)) << "its closing cutscene ends";
        // Another 5 s once the completion panel is up, to catch a game over that comes late.
        frames(50, 0.1f);
        EXPECT_FALSE(shown("HUD/Panels/Game Over"));
    }
}

TEST_F(GamePlaySceneTest, theClockWaitsWhileTheSkipQuestionIsAskedAndRunsOnAfterNo) {
    start(1);
    const std::string timer = "Activities/1 Out The Door/Timer";
    // The opening cutscene is over and the first step waits for her.
    ASSERT_TRUE(runUntil([&] { return shown("Activities/1 Out The Door/Steps/Key"); }, 60));
    frames(5, 0.1f);
    auto& clock = component<MyTimer>(timer);
    // The axis stays at 0.2 for the rest of the test, so she is still moving when the question
    // closes.
    engine.ensureSystem<Input>().setAxis("Horizontal", 0.2f); // she sets off, and the clock with her
    frames(2, 0.1f);
    click("HUD/Hud/Skip");
    ASSERT_TRUE(shown("HUD/Panels/Skip"));
    const float asked = clock.textCount;
    // 100 frames of 0.1 s. The value must be exactly the one read when the panel opened, so not
    // even one frame may be counted.
    frames(100, 0.1f);
    EXPECT_FLOAT_EQ(clock.textCount, asked) << "10 s with the question open";
    click("HUD/Panels/Skip/No");
    frames(10, 0.1f);
    // Ten frames take 1 s off the clock. The tolerance of 0.15 allows for one frame of 0.1 s more
    // or less.
    EXPECT_NEAR(clock.textCount, asked - 1.0f, 0.15f);
}

// Each timed errand's clock shows its full time when she is first free to move after the opening cutscene, waits
// while she reads the line, and holds again through the cutscene at the park's slide.
TEST_F(GamePlaySceneTest, theClockOfEachTimedErrandWaitsThroughItsCutscenesUntilSheSetsOff) {
    struct Case {
        int activity;
        std::string errand;
        float full;
    };
    const Case cases[] = {{1, "Activities/1 Out The Door", 210},
                          {3, "Activities/3 Drive To The Market", 90},
                          {7, "Activities/7 Ice Cream In The Park", 180}};
    Input& input = engine.ensureSystem<Input>();
    // This can also hold before the opening cutscene has begun, so the loop below first waits for
    // a cutscene to show and only then for this.
    const auto freeToMove = [&] { return shown("Mother") && !CutscenePlayer::anyShowing(engine); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errand);
        start(c.activity);
        // The reference is taken again after every start(), since the clock belongs to the scene
        // that was just loaded.
        auto& clock = component<MyTimer>(c.errand + "/Timer");
        EXPECT_FLOAT_EQ(clock.textCount, c.full);
        ASSERT_TRUE(runUntil([&] { return CutscenePlayer::anyShowing(engine); }, 5)) << "the opening cutscene";
        ASSERT_TRUE(runUntil(freeToMove, 60));
        EXPECT_FLOAT_EQ(clock.textCount, c.full) << "full time at the first frame she can move";
        frames(30, 0.1f);
        EXPECT_FLOAT_EQ(clock.textCount, c.full) << "3 s reading the line";
        // Moving is what starts the clock: ten frames of 0.1 s with the axis held should cost
        // about 1 s of the full time.
        input.setAxis("Vertical", 1);
        frames(10, 0.1f);
        input.setAxis("Vertical", 0);
        EXPECT_NEAR(clock.textCount, c.full - 1, 0.15f);
    }
    // This part carries on in the scene left by the last pass of the loop, so errand 7 has to stay
    // the last case. Its clock is already running by now.
    const std::string park = "Activities/7 Ice Cream In The Park";
    object(park + "/Steps/Slide").setActive(true);
    frames(2, 0.1f);
    auto& clock = component<MyTimer>(park + "/Timer");
    const float before = clock.textCount;
    // She is put one metre below the zone's centre.
    object("Mother").setPosition(object(park + "/Slide Zone").position() + Vec3{0, -1, 0});
    ASSERT_TRUE(runUntil([&] { return CutscenePlayer::anyShowing(engine); }, 2)) << "the slide's cutscene";
    ASSERT_TRUE(runUntil(freeToMove, 30));
    // A further 2 s without input. Together with the cutscene this is far more than the tolerance,
    // so a clock that ran on through either would fail the check.
    frames(20, 0.1f);
    EXPECT_NEAR(clock.textCount, before, 0.15f) << "through the slide and while the next line is read";
}

// Until an errand's opening cutscene starts, the loading screen stays over the play screen, so its buttons and
// her figure do not flash up for a few frames first.
TEST_F(GamePlaySceneTest, noErrandShowsThePlayScreenBeforeItsOpeningCutscene) {
    // All ten errands, 0 to 9, are started one after another in the same engine.
    for (int activity = 0; activity < 10; ++activity) {
        SCOPED_TRACE(activity);
        start(activity);
        int frame = 0;
        // The loop ends when the cutscene shows or after 120 frames; the check after it tells the
        // two apart. The loading panel is tested before each step, so the first frame after the
        // load is covered as well.
        for (; frame < 120 && !CutscenePlayer::anyShowing(engine); ++frame) {
            ASSERT_TRUE(shown("HUD/Panels/Loading")) << "frame " << frame;
            frames(1);
        }
        EXPECT_LT(frame, 120) << "an opening cutscene";
        // The panel is given one frame after the cutscene's start to go away.
        frames(1);
        EXPECT_FALSE(shown("HUD/Panels/Loading"));
    }
}

// At the ATM both keypads log their entry every frame, taking turns: the log file gets a handful of lines for a
// minute there, not the 7,200 of one a frame each.
TEST_F(GamePlaySceneTest, aMinuteAtTheAtmWritesAHandfulOfLogLines) {
    TempDir folder;
    const auto file = folder.path() / "errands.log";
    // The file is opened before the errand starts, so the lines written during loading count
    // towards the limit too.
    ASSERT_TRUE(LogOutput::openFile(file));
    startPlaying(5);
    const std::string atm = "Activities/5 A Ball For My Son/ATM Screens";
    // Zone and both screens are switched on by hand, so both keypads are active at the same time,
    // which is the case that would flood the log.
    object("Activities/5 A Ball For My Son/ATM Zone").setActive(true);
    object(atm + "/PIN").setActive(true);
    object(atm + "/Amount").setActive(true);
    frames(1);
    click(atm + "/PIN/Pad/1");
    click(atm + "/Amount/Pad/5");
    // One minute at 60 frames a second.
    frames(3600);
    // Closed before reading, so that everything written is in the file and nothing holds it open
    // when the temporary folder goes.
    LogOutput::closeFile();
    std::ifstream in(file);
    std::size_t lines = 0;
    std::string text;
    for (std::string line; std::getline(in, line);) {
        ++lines;
        text += line + "\n";
    }
    // The message shows at most the first 2000 characters, since a failing run could have
    // thousands of lines.
    EXPECT_LT(lines, 40u) << text.substr(0, 2000);
}

// The ATM takes the keyboard as its pad: digits, Backspace to take one back, Enter; a panel over the pad (the wrong
// PIN) takes Enter for its OK and lets no digit through to the pad.
TEST_F(GamePlaySceneTest, theAtmTakesKeyboardDigitsBackspaceAndEnter) {
    startPlaying(5);
    const std::string errand = "Activities/5 A Ball For My Son";
    const std::string atm = errand + "/ATM Screens";
    object(errand + "/ATM Zone").setActive(true);
    object(atm + "/PIN").setActive(true);
    frames(1);
    Input& input = engine.ensureSystem<Input>();
    // Sends one key per character and runs a frame after each, so that no two keys fall into the
    // same frame. '<' stands for Backspace and '>' for Enter. The digits 2 to 9 are counted on
    // from Alpha2, which needs those enum values to be consecutive: '7' gives Alpha2 + 5.
    auto type = [&](const std::string& keys) {
        for (const char c : keys) {
            const Key key = c == '<'   ? Key::Backspace
                            : c == '>' ? Key::Enter
                            : c == '1' ? Key::Alpha1
                            : c == '0' ? Key::Alpha0
                                       : static_cast<Key>(static_cast<int>(Key::Alpha2) + (c - '2'));
            input.tapKey(key);
            frames(1);
        }
    };
    // A reference, so each later check reads the label's text at that moment.
    const std::string& pin = component<TextLabel>(atm + "/PIN/Entry").text;
    // The entry goes 1, 12, back to 1, then 13.
    type("12<3");
    EXPECT_EQ(pin, "13");
    type(">");
    EXPECT_TRUE(shown(atm + "/Wrong PIN"));
    type("5");
    EXPECT_EQ(pin, "13") << "the pad is not on screen";
    type(">");
    EXPECT_FALSE(shown(atm + "/Wrong PIN")) << "Enter is its OK";
    EXPECT_TRUE(shown(atm + "/PIN"));
    EXPECT_EQ(pin, "");
    // The PIN is read from the trigger, so changing it in the scene does not break the test.
    type(component<ATMTrigger>(errand + "/ATM Zone").Password + ">");
    ASSERT_TRUE(runUntil([&] { return shown(atm + "/Amount"); }, 3));
    // The entry grows to 5009 and Backspace takes the 9, which leaves 500.
    type("5009<");
    EXPECT_EQ(component<TextLabel>(atm + "/Amount/Entry").text, "500");
    type(">");
    ASSERT_TRUE(runUntil([&] { return shown(atm + "/Transaction Complete"); }, 3));
    type(">");
    EXPECT_FALSE(shown(atm + "/Transaction Complete"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Wherever she stands (against a wall, in a doorway, under the ATM's roof, beside a tree, at the fence with the
// view turned), the walking camera stands in no wall, not in her, and inside the town.
TEST_F(GamePlaySceneTest, theWalkingCameraStandsInNoWallNorInHerAndStaysInsideTheTown) {
    startPlaying(5);
    // The walls are gathered once, before she is moved about, and are then compared with the
    // camera on every frame.
    const std::vector<WallBox> walls = Navigation::wallsOf(engine.roots(), false);
    // Without enough walls the inner loop below would have little or nothing to test and the check
    // would pass for no reason.
    ASSERT_GT(walls.size(), 20u);
    struct Spot {
        const char* what;
        Vec3 at;
        float turn; // the view-turning axis held throughout
    };
    const Spot spots[] = {
        {"against the hall's front wall", {4, 0, -7.3f}, 0},
        {"in the front doorway", {0, 0, -8}, 0},
        {"in the dress shop's doorway", {-90, 0, -8}, 0},
        {"in the cinema's doorway", {-90, 0, -32}, 0},
        {"under the ATM's roof, its machine behind her", {135, 0, -31.3f}, 0},
        {"north of a park tree", {-22, 0, -61}, 0},
        {"at the south fence, the view turning", {0, 0, -198}, 1},
        {"in the north-east corner, the view turning back", {198, 0, 198}, -1},
    };
    Input& input = engine.ensureSystem<Input>();
    SceneObject& her = object("Mother");
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        her.setPosition(spot.at);
        input.setAxis("CameraTurn", spot.turn);
        // Checking begins with the first frame after she is moved, so a camera that passes through
        // a wall on its way to the new spot fails as well.
        for (int frame = 0; frame < 150; ++frame) {
            frames(1);
            const Camera* camera = Camera::main(engine);
            ASSERT_NE(camera, nullptr);
            const Vec3 cam = camera->object().position();
            const Vec3 feet = her.position();
            // Her body is taken as an upright box, 0.4 m to each side and from 0.1 m below her
            // feet to 1.9 m above them. The camera is in her only if all the conditions hold at
            // once.
            ASSERT_FALSE(std::abs(cam.x - feet.x) < 0.4f && std::abs(cam.z - feet.z) < 0.4f && cam.y > feet.y - 0.1f &&
                         cam.y < feet.y + 1.9f)
                << "in her on frame " << frame;
            ASSERT_TRUE(std::abs(cam.x) < 199 && std::abs(cam.z) < 199) << "past the fence on frame " << frame;
            for (const WallBox& wall : walls) {
                // The camera is turned into the wall's own axes, so a rotated wall can be tested
                // with its plain half extents. It is inside only when it is nearer than the half
                // extent on all three axes; touching a face is allowed.
                const Vec3 local = wall.rotation.inverse() * (cam - wall.centre);
                ASSERT_FALSE(std::abs(local.x) < wall.halfExtents.x && std::abs(local.y) < wall.halfExtents.y &&
                             std::abs(local.z) < wall.halfExtents.z)
                    << "in \"" << wall.name << "\" on frame " << frame << ": camera " << cam.x << " " << cam.y << " "
                    << cam.z;
            }
        }
    }
    // Put back so the turning does not stay on after the last spot.
    input.setAxis("CameraTurn", 0);
}

// On foot the guide arrow points along the walking ways, at a point she can walk to in a straight line, not through
// the walls between her and the step's marker.
TEST_F(GamePlaySceneTest, theGuideArrowPointsAlongAWayHerFeetCanGo) {
    struct Spot {
        const char* what;
        int activity;
        Vec3 at;
    };
    const Spot spots[] = {
        {"breakfast, from the children's room", 0, {8, 0, 3}},
        {"breakfast, from the hall's east end", 0, {8, 0, -5.5f}},
        {"the ball, from the pavement across the road", 5, {120, 0, -12.5f}},
        {"the dress, from the pavement across the road", 6, {-70, 0, -27.5f}},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        // Each spot starts its errand anew, even where two share one, so the arrow's target does
        // not depend on the spot before.
        startPlaying(spot.activity);
        object("Mother").setPosition(spot.at);
        // Gives the arrow time to choose its way from the place she was just moved to.
        frames(30);
        const auto& guide = component<GuideArrow>("Guide Arrow");
        const SceneObject* target = guide.currentTarget();
        ASSERT_NE(target, nullptr);
        const Navigation* nav = Navigation::of(engine);
        ASSERT_NE(nav, nullptr);
        const Vec3 her = object("Mother").position();
        // The wall names only make the failure message useful; the verdict comes from nav->clear()
        // below.
        std::string through;
        for (const WallBox& w : Navigation::wallsOf(engine.roots(), false)) {
            // The same body size that the navigation uses is applied here, so the names listed fit
            // the way she would walk.
            if (WaypointGraph::crosses(her, guide.aim(), w, nav->body())) {
                through += " \"" + w.name + "\"";
            }
        }
        EXPECT_TRUE(nav->clear(her, guide.aim()))
            << "it points through" << through << " at " << guide.aim().x << " " << guide.aim().z << " from " << her.x
            << " " << her.z << ", the marker " << target->path();
    }
}

// In the real shop Buy waits for a ball: pressed first, it types the step's line again and asks nothing.
TEST_F(GamePlaySceneTest, theBallShopsBuyWaitsForABallAndSaysSoAgain) {
    startPlaying(5);
    const std::string errand = "Activities/5 A Ball For My Son";
    // The steps are switched by hand to stand in the shop at once. The old step goes off before
    // the new one comes on.
    object(errand + "/Steps/Sports").setActive(false);
    object(errand + "/Steps/Choose").setActive(true);
    object(errand + "/Boy").setActive(true); // as walking into the shop does
    object(errand + "/Ball Panel").setActive(true);
    frames(1);
    auto& buy = component<Button>(errand + "/Ball Panel/Buy");
    EXPECT_FALSE(buy.takesClicks());
    // Called on the button itself and not through the mouse, so the refusal must come from the
    // button and not from a panel lying over it.
    EXPECT_FALSE(buy.click());
    frames(1);
    EXPECT_FALSE(shown(errand + "/Ball Confirm"));
    EXPECT_TRUE(shown(errand + "/Steps/Choose"));
    // Choosing a ball is what releases Buy: the same click that did nothing before now opens the
    // confirmation.
    click(errand + "/Ball Panel/Rugby Ball");
    click(errand + "/Ball Panel/Buy");
    EXPECT_TRUE(shown(errand + "/Ball Confirm"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, theKeysMarkerIsInViewWhereTheErrandStarts) {
    start(1);
    const std::string zone = "Activities/1 Out The Door/Key Zone";
    ASSERT_TRUE(runUntil([&] { return shown(zone + "/Marker/Arrow"); }, 60)) << "the opening cutscene ends";
    frames(20, 0.1f); // the camera settles behind her, she has not moved
    // An empty string means visible. Compared with EXPECT_EQ, a failure prints the reason, such as
    // the path of the object in the way.
    EXPECT_EQ(unseen(zone + "/Marker/Arrow"), "");
    EXPECT_EQ(unseen("Activities/1 Out The Door/Key"), "");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The front door's two leaves swing into the house while she stands in the doorway, the hall cupboard's doors out
// into the hall while she stands before it; each shuts once she has gone.
TEST_F(GamePlaySceneTest, theHousesDoorsOpenWhileSheIsAtThemAndShutAfter) {
    startPlaying(1);
    struct Case {
        const char* leaves; // the model's node below which the leaves hang
        float angle;        // how far each turns open
        Vec3 at;            // where she stands to open them
        float inside;       // how far north (+z) a point 0.7 m out on each leaf swings from where it hangs shut
    };
    const std::vector<Case> cases = {
        {"Town/Home/Front Door/Art/FrontDoor/", 95, {0, 0.1f, -8}, 0.6f},
        {"Town/Home/Living Room/Cupboard Front/Art/HallCupboard/", 100, {-4.4f, 0.1f, -6.4f}, 0.6f},
    };
    // The angle between the leaf's rotation and no rotation at all: near 0 when shut. It has no
    // sign, so it cannot tell which way a leaf opened; the edge checks below do that.
    auto turned = [](const SceneObject& leaf) { return Quat::angle(leaf.localRotation(), Quat{}); };
    SceneObject& mother = object("Mother");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaves);
        // The two models name their leaves differently, so the path decides between LeafL and
        // LeafR and DoorL and DoorR.
        const bool front = std::string(c.leaves).find("Front Door") != std::string::npos;
        const SceneObject& left = object(std::string(c.leaves) + (front ? "LeafL" : "DoorL"));
        const SceneObject& right = object(std::string(c.leaves) + (front ? "LeafR" : "DoorR"));
        // The free edge: a leaf's local x runs from its hinge towards the middle, mirrored for the right one.
        auto edge = [&](const SceneObject& leaf) {
            return leaf.transformPoint({&leaf == &left ? -0.7f : 0.7f, 1.0f, 0}).z;
        };
        // Measured before she is moved, while both leaves still hang shut, as the base for the
        // swing.
        const float shut[2] = {edge(left), edge(right)};
        EXPECT_LT(turned(left), 1.0f);
        EXPECT_LT(turned(right), 1.0f);
        mother.setPosition(c.at);
        frames(15, 0.1f);
        EXPECT_NEAR(turned(left), c.angle, 3.0f);
        EXPECT_NEAR(turned(right), c.angle, 3.0f);
        // A point 0.7 m from the hinge turned by 95 degrees moves 0.7 × sin(95°) = 0.70 m, and by
        // 100 degrees 0.69 m, both above the limit of 0.6. A leaf that swung the wrong way would
        // give about -0.7.
        EXPECT_GT(edge(left) - shut[0], c.inside) << "the left leaf swings the other way";
        EXPECT_GT(edge(right) - shut[1], c.inside) << "the right leaf swings the other way";
        // A spot away from both doors, so that each has to shut before the next case begins.
        mother.setPosition({0, 0.1f, 0});
        frames(15, 0.1f);
        EXPECT_LT(turned(left), 1.0f);
        EXPECT_LT(turned(right), 1.0f);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Switched off, the TV keeps its dark glass and loses only its lit picture; the key and the handbag she takes
// show in her hand and on her arm.
TEST_F(GamePlaySceneTest, theTvsPictureGoesWhenSwitchedOffAndTheKeyAndBagGoWithHer) {
    startPlaying(1);
    const std::string errand = "Activities/1 Out The Door";
    const SceneObject& tv = object("Town/Home/Living Room/TV/Art/Tv");
    const SceneObject& picture = object("Town/Home/Living Room/TV Screen/Art/TvScreen");
    EXPECT_TRUE(tv.activeInHierarchy());
    EXPECT_TRUE(picture.activeInHierarchy());
    // The lit picture lies over the glass, towards the room.
    EXPECT_LT(picture.position().z, tv.position().z);
    EXPECT_NEAR(picture.position().x, tv.position().x, 0.01f);

    const SceneObject& key = object(errand + "/Key/Art/CarKey");
    component<Itoms>(errand + "/Key").Pick();
    // The key's position is only compared after 2.5 s, since it stays where it lies until the clip
    // gets to it.
    frames(25, 0.1f); // her pick clip reaches the table
    const Vec3 hand = object("Mother/Hand").position();
    EXPECT_LT((key.position() - hand).length(), 0.3f) << "the key is in her hand";
    EXPECT_TRUE(key.activeInHierarchy());

    const SceneObject& onSofa = object(errand + "/Sofa Bag/Art/Handbag");
    const SceneObject& onArm = object("Mother/Handbag/Art/Handbag");
    // The bag exists twice, once on the sofa and once on her arm. Taking it hides the first and
    // shows the second, so both are checked before and after.
    EXPECT_TRUE(onSofa.activeInHierarchy());
    EXPECT_FALSE(onArm.activeInHierarchy());
    component<BottlePickerTrigger>(errand + "/Bag Zone").Pick();
    frames(1);
    EXPECT_FALSE(onSofa.activeInHierarchy());
    EXPECT_TRUE(onArm.activeInHierarchy());

    // The TV step is switched on by hand; the timeline is then expected to lead on to the Car
    // step, which tells the test that it has finished.
    object(errand + "/Steps/TV").setActive(true);
    component<TimelineController>(errand + "/TV Off").Play();
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Car"); }, 20));
    EXPECT_FALSE(picture.activeInHierarchy());
    EXPECT_TRUE(tv.activeInHierarchy());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, aCarThatRollsOnPastThePetrolStationIsPulledInToThePump) {
    start(1);
    const std::string errand = "Activities/1 Out The Door";
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Key"); }, 60));
    // Skips the key and goes straight to the driving step, which brings up the pump bay.
    object(errand + "/Steps/Key").setActive(false);
    object(errand + "/Steps/Car").setActive(true);
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Pump Bay"); }, 10));
    // In the car on the far lane, full throttle east along the road: she never turns in.
    object("Family Car").setPositionAndRotation({20, 0.9f, -16}, Quat::fromEuler({0, 90, 0}));
    frames(1);
    component<CarTrigger>("Family Car/Door Zone").Enter();
    engine.ensureSystem<Input>().setAxis("Throttle", 1);
    // The result is kept so that the throttle can be released before the fatal check, whatever
    // came of the drive.
    const bool filled = runUntil([&] { return shown(errand + "/Steps/Fill Up"); }, 15);
    engine.ensureSystem<Input>().setAxis("Throttle", 0);
    ASSERT_TRUE(filled) << "the car is at x " << object("Family Car").position().x;
    frames(5, 0.1f);
    const Vec3 car = object("Family Car").position();
    const Vec3 bay = object(errand + "/Pump Bay/Bay").position();
    // Only the distance on the ground counts, as the car and the bay marker need not be at the
    // same height.
    EXPECT_LT(std::hypot(car.x - bay.x, car.z - bay.z), 1.0f) << "it stands in the pump's bay";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, escapeInTheMainMenuAsksWhetherToQuitAndQuitsOnlyOnYes) {
    loadNow("Main Menu");
    frames(2);
    // Escape is pressed in several states in turn, and each press depends on what the one before
    // left open: nothing, the question, the options, then nothing again.
    escape();
    EXPECT_TRUE(shown("Canvas/Quit"));
    EXPECT_FALSE(component<Button>("Canvas/Play").takesClicks()) << "the question is modal";
    escape();
    EXPECT_FALSE(shown("Canvas/Quit")) << "Escape again closes the question";
    click("Canvas/Open Options");
    EXPECT_TRUE(shown("Canvas/Options/Panel"));
    escape();
    EXPECT_FALSE(shown("Canvas/Options/Panel"));
    EXPECT_FALSE(shown("Canvas/Quit")) << "Escape closed the open panel and asked nothing";
    // The question is opened twice more, because "No" closes it and "Yes" needs it open. The quit
    // request is checked after each answer.
    escape();
    click("Canvas/Quit/No");
    EXPECT_FALSE(shown("Canvas/Quit"));
    EXPECT_FALSE(engine.device().quitRequested());
    escape();
    click("Canvas/Quit/Yes");
    EXPECT_TRUE(engine.device().quitRequested());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, escapeInTheLevelSelectionGoesBackToTheMainMenu) {
    loadNow("Level Selection");
    frames(2);
    escape();
    // A few frames let the change of scene happen before the active scene is read.
    frames(3);
    EXPECT_EQ(engine.activeScene(), "Main Menu");
    EXPECT_FALSE(engine.device().quitRequested());
}

TEST_F(GamePlaySceneTest, escapeInTheGameOpensAndClosesThePauseAndAnswersTheOpenPanel) {
    start(0);
    ASSERT_TRUE(runUntil([&] { return shown("Activities/0 Breakfast/Steps/Good Morning"); }, 60));
    escape();
    EXPECT_TRUE(shown("HUD/Panels/Pause"));
    // The time scale is checked along with the panel, since a pause that showed the panel but left
    // time running would look right and still play on.
    EXPECT_FLOAT_EQ(engine.time().timeScale(), GameManager::kPausedTimeScale);
    escape();
    EXPECT_FALSE(shown("HUD/Panels/Pause"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);

    escape();
    // The options lie over the pause, so two presses of Escape are needed, and each may close only
    // the topmost panel.
    click("HUD/Panels/Pause/Options");
    EXPECT_TRUE(shown("HUD/Panels/Options/Panel"));
    escape();
    EXPECT_FALSE(shown("HUD/Panels/Options/Panel")) << "the options close first";
    EXPECT_TRUE(shown("HUD/Panels/Pause"));
    escape();
    EXPECT_FALSE(shown("HUD/Panels/Pause"));

    click("HUD/Hud/Skip");
    EXPECT_TRUE(shown("HUD/Panels/Skip"));
    escape();
    EXPECT_FALSE(shown("HUD/Panels/Skip")) << "Escape answers the skip question no";
    EXPECT_FALSE(shown("HUD/Panels/Pause"));

    // The errand is completed through the manager directly; what matters here is only how Escape
    // behaves once the panel is up.
    GameManager::instance->LevelComplete(0);
    frames(2);
    ASSERT_TRUE(shown("HUD/Panels/Complete"));
    escape();
    EXPECT_TRUE(shown("HUD/Panels/Complete")) << "the completion panel stays for its own buttons";
    EXPECT_FALSE(shown("HUD/Panels/Pause"));
    EXPECT_FALSE(engine.device().quitRequested());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, theLevelSelectionNamesEachErrandMarksTheFinishedOnesAndSaysWhenOneIsLocked) {
    // Set before the scene is loaded, so the level buttons are built from these values.
    PlayerPrefsManager::UnlockedActivityPref(3);
    engine.prefs().setInt("Finished0", 1);
    engine.prefs().setInt("Finished2", 1);
    loadNow("Level Selection");
    frames(2);
    const std::string levels = "Canvas/Levels/Level ";
    // The buttons count from 1 and the errands from 0: Finished0 belongs to Level 1 and Finished2
    // to Level 3, while Level 2 stays unmarked.
    EXPECT_EQ(component<Button>(levels + "1").label, "Breakfast");
    EXPECT_EQ(component<Button>(levels + "10").label, "Movie night");
    EXPECT_TRUE(shown(levels + "1/Done"));
    EXPECT_FALSE(shown(levels + "2/Done"));
    EXPECT_TRUE(shown(levels + "3/Done"));
    EXPECT_FALSE(shown("Canvas/Locked Note"));
    // Level 6 is errand 5, beyond the unlocked 3. The input is called directly, because click()
    // would fail the test when a button refuses.
    EXPECT_FALSE(engine.ensureSystem<Input>().clickButton(levels + "6"));
    EXPECT_TRUE(shown("Canvas/Locked Note")) << "a click on a locked errand says why nothing happens";
    EXPECT_EQ(engine.activeScene(), "Level Selection");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The blocks run in order and carry state over. The pace block continues in errand 1 after the
// handbag, and the last two continue in errand 5 from the shop. Moving or removing a block changes
// what the next one starts from.
TEST_F(GamePlaySceneTest, buttonsFollowTheStateOfTheErrand) {
    {
        SCOPED_TRACE("the handbag's button goes as she takes it and does not come back");
        start(1);
        const std::string errand = "Activities/1 Out The Door";
        ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Key"); }, 60));
        object(errand + "/Steps/Key").setActive(false);
        object(errand + "/Steps/Bag").setActive(true);
        object(errand + "/Pick Bag").setActive(true); // she stands at the sofa
        click(errand + "/Pick Bag");
        EXPECT_FALSE(shown(errand + "/Pick Bag"));
        EXPECT_FALSE(shown(errand + "/Bag Zone"));
        // 10 s, long enough for the close-up to end, so a button that came back with the normal
        // view would be seen.
        frames(100, 0.1f);
        EXPECT_FALSE(shown(errand + "/Pick Bag"));
        EXPECT_TRUE(shown(errand + "/Steps/TV")) << "the close-up ended and the next step began";
    }
    {
        SCOPED_TRACE("the pace she has is shown");
        click("HUD/Controls/Walk/Run");
        EXPECT_TRUE(shown("HUD/Controls/Walk/Running"));
        // Walking and Running are the signs for the present pace, Walk and Run the buttons to
        // change it. The button for the pace she already has must be gone.
        EXPECT_FALSE(shown("HUD/Controls/Walk/Walking"));
        EXPECT_FALSE(shown("HUD/Controls/Walk/Run"));
        click("HUD/Controls/Walk/Walk");
        EXPECT_TRUE(shown("HUD/Controls/Walk/Walking"));
        EXPECT_TRUE(shown("HUD/Controls/Walk/Run"));
    }
    const std::string errand = "Activities/5 A Ball For My Son";
    {
        SCOPED_TRACE("the sports shop's \"No\" says what happened");
        start(5);
        ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Sports"); }, 60));
        object(errand + "/Steps/Sports").setActive(false);
        object(errand + "/Steps/Choose").setActive(true);
        object(errand + "/Boy").setActive(true);
        object(errand + "/Ball Panel").setActive(true);
        frames(1);
        EXPECT_NE(component<TextLabel>(errand + "/Ball Panel/Title").text.find("500"), std::string::npos)
            << "the price is shown";
        click(errand + "/Ball Panel/Football");
        click(errand + "/Ball Panel/Buy");
        click(errand + "/Ball Confirm/No");
        // "No" leads to a step of its own instead of back to Choose, while the ball panel stays
        // open for another try.
        EXPECT_TRUE(shown(errand + "/Steps/Chose Again"));
        EXPECT_FALSE(shown(errand + "/Steps/Choose"));
        EXPECT_TRUE(shown(errand + "/Ball Panel"));
    }
    {
        SCOPED_TRACE("after \"Let him play instead\" the objective moves on");
        click(errand + "/Ball Panel/Just Play");
        EXPECT_TRUE(shown(errand + "/Steps/Played"));
        EXPECT_FALSE(shown(errand + "/Steps/Chose Again"));
        frames(2);
        EXPECT_NE(component<Dialogue>(errand + "/Steps/Played")._Dialogue.find("PIN is 8052"), std::string::npos);
    }
    {
        SCOPED_TRACE("a wrong PIN empties the field for the next try");
        // At the machine: a wrong PIN typed and entered.
        auto& atm = component<ATMTrigger>(errand + "/ATM Zone");
        // The digits are given to the ATM component itself, so its screens need not be opened one
        // by one first.
        for (const char* digit : {"1", "2", "3", "4"}) {
            atm.Button(digit);
        }
        atm.EnterClick();
        ASSERT_TRUE(shown(errand + "/ATM Screens/Wrong PIN"));
        click(errand + "/ATM Screens/Wrong PIN/OK");
        EXPECT_EQ(component<TextLabel>(errand + "/ATM Screens/PIN/Entry").text, "");
        // Typing one digit shows that the field really starts afresh: leftovers of the wrong PIN
        // would stand before the 8.
        atm.Button("8");
        EXPECT_EQ(component<TextLabel>(errand + "/ATM Screens/PIN/Entry").text, "8");
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, theBillIsAloneOnScreenAndSaysWhatTheTypedDigitsDid) {
    start(4);
    const std::string errand = "Activities/4 Market Shopping";
    const std::string bill = errand + "/Bill";
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Trolley"); }, 60));
    // The trolley's buttons have to be on screen first, or the check that the bill hides them
    // would prove nothing.
    component<TrollyColliders>(errand + "/mesh_cart_01").TrollyPicker();
    frames(1);
    ASSERT_TRUE(shown("HUD/Buttons/Leave Trolley"));
    // She pushes the trolley up to the checkout.
    component<TriggerEvent>(errand + "/Checkout Zone").Triggerevent.invoke();
    frames(1);
    ASSERT_TRUE(shown(bill));
    EXPECT_FALSE(shown("HUD/Buttons/Leave Trolley")) << "no trolley buttons beside the bill";
    EXPECT_FALSE(shown("HUD/Buttons/Take Trolley"));
    EXPECT_FALSE(component<Button>("HUD/Hud/Skip").takesClicks()) << "the bill is the panel on top";
    escape();
    EXPECT_TRUE(shown("HUD/Panels/Pause")) << "Escape pauses over the bill";
    escape();
    EXPECT_FALSE(shown("HUD/Panels/Pause"));

    auto& hint = component<TextLabel>(bill + "/Hint");
    // The text and colour are copied, while hint itself is a reference, so the starting look can
    // be compared with whatever the label shows later.
    const std::string firstHint = hint.text;
    const Color plain = hint.color;
    click(bill + "/Pad/1");
    click(bill + "/Pad/2");
    EXPECT_EQ(component<TextLabel>(bill + "/Entry").text, "12");
    // The price entered is part of the hint, so only its beginning is compared; what follows is
    // left open.
    EXPECT_EQ(hint.text.rfind("12 is not a price on the bill", 0), 0u) << hint.text;
    EXPECT_FALSE(hint.color == plain) << "a wrong entry stands out";
    // A third digit after a wrong pair clears the field and is not kept itself: 1, 12, then empty.
    click(bill + "/Pad/8");
    EXPECT_EQ(component<TextLabel>(bill + "/Entry").text, "");
    EXPECT_EQ(hint.text.rfind("Cleared", 0), 0u) << hint.text;
    EXPECT_TRUE(hint.color == plain);
    click(bill + "/Pad/8");
    EXPECT_EQ(hint.text.rfind("Cleared", 0), 0u) << "one digit is no wrong price yet: " << hint.text;
    // 8 and 0 make 80, the price that ticks the milk.
    click(bill + "/Pad/0");
    frames(1);
    EXPECT_TRUE(component<Toggle>(bill + "/Lines/Milk").isOn);
    EXPECT_EQ(hint.text.rfind("Ticked", 0), 0u) << hint.text;
    // Four digits make two more entries, 65 and 55, for the two lines that are still open, bread
    // and apples.
    for (const char* digit : {"6", "5", "5", "5"}) {
        click(bill + "/Pad/" + digit);
    }
    frames(1);
    EXPECT_EQ(hint.text.rfind("Every line is ticked", 0), 0u) << hint.text;

    // Opened again (a try after a restart), it starts with its own hint.
    object(bill).setActive(false);
    // The ticks are taken off while the bill is hidden, so that on opening it finds no line
    // ticked.
    for (const char* line : {"Milk", "Bread", "Apples"}) {
        component<Toggle>(bill + "/Lines/" + line).setIsOn(false);
    }
    object(bill).setActive(true);
    frames(1);
    EXPECT_EQ(hint.text, firstHint);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GamePlaySceneTest, theAtmsKeysBeepTheCheckoutRingsTheRegisterAndOtherButtonsClick) {
    // The UI's click sounds as a detached voice, the others on their own sources.
    std::size_t clicksBefore = 0;
    // Gives the name of the clip now sounding, or "nothing". A click has no source of its own to
    // ask, so it counts as heard only when the list of detached clips has grown since quiet() last
    // noted its length; the newest entry is then the one.
    auto heard = [&](const std::string& source) {
        if (source == "UI Click") {
            const auto clips = engine.ensureSystem<AudioSystem>().detachedClips();
            return clips.size() > clicksBefore ? clips.back() : std::string("nothing");
        }
        const AudioSource& s = component<AudioSource>(source);
        return s.isPlaying() ? s.clip.name() : std::string("nothing");
    };
    // Sets the starting point for heard(): it stops the sources named, or notes how many clicks
    // there have been. Without it, an earlier sound could pass for the one a button just made.
    auto quiet = [&](std::initializer_list<std::string> sources) {
        for (const auto& s : sources) {
            if (s == "UI Click") {
                clicksBefore = engine.ensureSystem<AudioSystem>().detachedClips().size();
            } else {
                component<AudioSource>(s).stop();
            }
        }
    };
    startPlaying(5);
    const std::string atm = "Activities/5 A Ball For My Son/ATM Screens";
    object(atm + "/PIN").setActive(true);
    frames(1);
    quiet({"UI Click"});
    click(atm + "/PIN/Pad/8");
    EXPECT_EQ(heard(atm), "atm-beep");
    EXPECT_EQ(heard("UI Click"), "nothing") << "the machine's keys beep instead of clicking";
    // The first beep is stopped, so that the next check can only succeed through the beep of
    // Clear.
    quiet({atm});
    click(atm + "/PIN/Clear");
    EXPECT_EQ(heard(atm), "atm-beep");
    click("HUD/Hud/Info");
    EXPECT_EQ(heard("UI Click"), "click");
    quiet({"UI Click"});
    // The button is shown by hand, without walking her to the car.
    object("HUD/Buttons/Enter Car").setActive(true);
    frames(1);
    click("HUD/Buttons/Enter Car");
    EXPECT_EQ(heard("Family Car/Door Sound"), "car-door");
    EXPECT_EQ(heard("UI Click"), "nothing") << "getting in shuts the car's door instead of clicking";

    // Starting another errand loads the scene again, so the paths below belong to the new one and
    // the click count is noted afresh.
    startPlaying(4);
    const std::string bill = "Activities/4 Market Shopping/Bill";
    object(bill).setActive(true);
    frames(1);
    quiet({"UI Click"});
    click(bill + "/Pay");
    // Pay makes two sounds, the register from its own source and the ordinary click as well,
    // unlike the ATM's keys and the car button.
    EXPECT_EQ(heard(bill + "/Pay"), "register");
    EXPECT_EQ(heard("UI Click"), "click");
    EXPECT_EQ(component<AudioSource>(bill + "/Pay").group, AudioSource::kEffectsGroup);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

} // namespace
} // namespace errands::testing

namespace errands::testing {
namespace {

TEST_F(GamePlaySceneTest, gettingOutOfTheCarTheWalkingCameraLooksTheWayTheCarFaced) {
    start(3);
    const std::string errand = "Activities/3 Drive To The Market";
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Drive"); }, 60)) << "the opening cutscene ends";
    auto& door = component<CarTrigger>("Family Car/Door Zone");
    door.Enter();
    frames(10, 0.1f);
    // The car is turned while she sits in it, so a camera that kept the direction from before she
    // got in would look the wrong way.
    object("Family Car").setRotation(Quat::angleAxis(200, Vec3::up())); // turned round on the road
    frames(2, 0.1f);
    door.Exit();
    frames(2, 0.1f);
    const Vec3 look = object("Cameras/Walk Camera").forward();
    const Vec3 car = object("Family Car").forward();
    // Both directions are laid flat and brought to length 1, so the camera's downward tilt does
    // not count. A dot product of 0.95 allows about 18 degrees between them.
    EXPECT_GT(Vec3::dot(Vec3{look.x, 0, look.z}.normalized(), Vec3{car.x, 0, car.z}.normalized()), 0.95f);
    EXPECT_FALSE(shown("Family Car/Home Arrow")) << "after the opening cutscene only the guide arrow shows the way";
    EXPECT_TRUE(shown("Guide Arrow"));
}

// Pushed from the open floor toward the fridge, the shelves, the fruit stand and the checkout in every direction,
// the trolley's basket stops at their faces.
TEST_F(GamePlaySceneTest, thePushedTrolleyStaysOutOfTheMarketsFixtures) {
    start(4);
    const std::string errand = "Activities/4 Market Shopping";
    ASSERT_TRUE(runUntil([&] { return shown(errand + "/Steps/Trolley"); }, 60));
    SceneObject& mother = object("Mother");
    SceneObject& cart = object(errand + "/mesh_cart_01");
    auto& trolley = component<TrollyColliders>(errand + "/mesh_cart_01");
    auto& input = engine.ensureSystem<Input>();
    struct Box {
        std::string name;
        Vec3 lo, hi;
    };
    std::vector<Box> fixtures;
    // Each fixture's collider, as it stands unturned in the market.
    for (const char* name : {"Fridge", "Shelf A", "Shelf B", "Fruit Stand", "Checkout Counter"}) {
        const std::string path = std::string("Town/Market/") + name;
        const auto& box = component<BoxCollider>(path);
        // The box's centre is taken through the object's transform, but its size is used as it is.
        // That holds only for a fixture that is neither turned nor scaled.
        const Vec3 middle = object(path).transformPoint(box.center());
        fixtures.push_back({name, middle - box.size() * 0.5f, middle + box.size() * 0.5f});
    }
    // How deep the basket's deepest corner is in a fixture, and which.
    auto depth = [&](std::string& in) {
        float deepest = 0;
        // The eight corners of the basket in the trolley's own space: 0.7 m wide, 1 m long and
        // from 0.55 m to 1 m high.
        for (const float x : {-0.35f, 0.35f}) {
            for (const float y : {0.55f, 1.0f}) {
                for (const float z : {-0.5f, 0.5f}) {
                    const Vec3 p = cart.transformPoint({x, y, z});
                    for (const Box& b : fixtures) {
                        // The distance to the nearest of the six faces, positive only when the
                        // corner is inside the box. A corner 0.02 m past the front and 0.4 m or
                        // more from the other faces gives 0.02; one outside gives a negative
                        // number and never beats the starting 0.
                        const float d = std::min(
                            {p.x - b.lo.x, b.hi.x - p.x, p.y - b.lo.y, b.hi.y - p.y, p.z - b.lo.z, b.hi.z - p.z});
                        if (d > deepest) {
                            deepest = d;
                            in = b.name;
                        }
                    }
                }
            }
        }
        return deepest;
    };
    // Six places with eight directions each make 48 pushes.
    const Vec3 starts[] = {{75, 0, 10}, {75, 0, 15}, {82, 0, 8}, {88, 0, 8}, {96, 0, 15.5f}, {99.5f, 0, -2}};
    for (const Vec3& s : starts) {
        for (int heading = 0; heading < 8; ++heading) {
            // She lets go before she is moved and takes the trolley again at the new spot, with
            // frames between so that each change settles first.
            trolley.TrollyLeave();
            frames(2);
            mother.setPosition(s + Vec3{0, 0.1f, 0});
            frames(2);
            trolley.TrollyPicker();
            frames(2);
            std::string in;
            // Makes sure the push starts clear of every fixture, so that any depth found later
            // comes from the pushing.
            ASSERT_EQ(depth(in), 0) << "taken in the open at " << s.x << ", " << s.z;
            const float a = static_cast<float>(heading) * 3.14159265f / 4;
            // Rounding turns the angle into full key presses: heading 1 is 45 degrees, where sine
            // and cosine are both 0.71 and both axes become 1; heading 2 gives 1 and 0.
            input.setAxis("Horizontal", std::round(std::sin(a)));
            input.setAxis("Vertical", std::round(std::cos(a)));
            float deepest = 0;
            // Up to 180 frames, ending as soon as the basket is 5 cm deep. That is the limit
            // checked below, so a shallower overlap is accepted.
            for (int f = 0; f < 180 && deepest < 0.05f; ++f) {
                frames(1);
                deepest = depth(in);
            }
            EXPECT_LT(deepest, 0.05f) << "pushed from " << s.x << ", " << s.z << " heading " << heading << " into "
                                      << in;
            input.setAxis("Horizontal", 0);
            input.setAxis("Vertical", 0);
        }
    }
}

// Standing in front of the market's fridge slides its glass doors open (the model's clip, played by the animator
// the fridge's trigger drives); walking off shuts them again.
TEST_F(GamePlaySceneTest, theMarketFridgesGlassDoorsSlideOpenWhileSheStandsBeforeIt) {
    start(4);
    ASSERT_TRUE(runUntil([&] { return shown("Activities/4 Market Shopping/Steps/Trolley"); }, 60));
    SceneObject& mother = object("Mother");
    const SceneObject& doors = object("Town/Market/Fridge Front/Art/MarketFridge/Doors");
    // A copy of the position, taken before she comes near, against which both the open and the
    // shut state are measured.
    const Vec3 shut = doors.localPosition();
    mother.setPosition({73.4f, 0.1f, 12});
    frames(60);
    // The length of the shift is compared and not its direction, so the doors may slide either way
    // along their track.
    EXPECT_NEAR((doors.localPosition() - shut).length(), 0.96f, 0.02f) << "slid open in front of the fridge";
    mother.setPosition({80, 0.1f, 8});
    frames(60);
    EXPECT_NEAR((doors.localPosition() - shut).length(), 0, 0.01f) << "shut again once she has walked off";
}

// The clinic's patients sit on the waiting room's seats: their hips over a bench and at sitting height above its
// 0.42 m seats, neither floating above them nor standing.
TEST_F(GamePlaySceneTest, theClinicsPatientsSitOnTheWaitingRoomsSeats) {
    start(2);
    // The figures get a few frames to take up their seated pose before the hips are read.
    frames(10);
    const std::string room = "Town/Clinic/Waiting Room";
    std::vector<std::pair<Vec3, Vec3>> benches;
    for (int k = 1; k <= 3; ++k) {
        Vec3 lo, hi;
        // worldBounds() fills lo and hi, the two opposite corners of the bench in world space.
        component<ModelNode>(room + "/Benches/Bench " + std::to_string(k) + "/WaitingBench").worldBounds(lo, hi);
        benches.emplace_back(lo, hi);
    }
    // Each patient and the body their figure is.
    const std::pair<const char*, const char*> patients[] = {{"Patient 1", "Man"}, {"Patient 2", "Woman"}};
    for (const auto& [name, body] : patients) {
        const Vec3 hips = object(room + "/Patients/" + name + "/Figure/" + body + "/Hips").position();
        // Looks from above only, at x and z; the height is checked on its own below, so the
        // message can tell a wrong place from a wrong height.
        const bool over = std::any_of(benches.begin(), benches.end(), [&](const auto& b) {
            return hips.x > b.first.x && hips.x < b.second.x && hips.z > b.first.z && hips.z < b.second.z;
        });
        EXPECT_TRUE(over) << name << " sits at " << hips.x << ", " << hips.z << ", over no bench";
        EXPECT_GT(hips.y, 0.42f) << name << " sinks into the seat";
        EXPECT_LT(hips.y, 0.6f) << name << " floats above the seat or stands";
    }
}

// Walking into a street lamp or a tree from every side, she stops at its post or trunk instead of passing through.
// The world box round a box of `size` centred on the object (an object's own unit box by default).
std::pair<Vec3, Vec3> worldBox(const SceneObject& o, Vec3 size = {1, 1, 1}) {
    // Starts with the limits the wrong way round, so the first corner replaces both.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // The three bits of i choose the sign on each axis, which gives all eight corners: i = 5 is
    // binary 101 and means +x, -y, +z. For a turned object the result is the upright box around
    // it, which is larger than the object.
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = o.transformPoint(
            {(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {lo, hi};
}

TEST_F(GamePlaySceneTest, aCarDrivenAlongTheShopFrontsPassesUnderTheirProjectingSignsNotThroughThem) {
    startPlaying(5);
    // Each shop's projecting sign, and the line along its verge (the car's z) to drive east under it.
    const struct {
        const char* sign;
        float lane;
    } signs[] = {{"Town/Sports Shop/Blade Sign East", -9.7f},
                 {"Town/Clothes Shop/Blade Sign East", -9.7f},
                 {"Town/Book Shop/Blade Sign East", -9.7f},
                 {"Town/Coffee Shop/Blade Sign East", -30.3f},
                 {"Town/Cinema/Blade Sign East", -30.3f}};
    component<CarTrigger>("Family Car/Door Zone").Enter();
    frames(1);
    auto& input = engine.ensureSystem<Input>();
    SceneObject& car = object("Family Car");
    const SceneObject& cabin = object("Family Car/Cabin");
    const Vec3 cabinSize = component<BoxCollider>("Family Car/Cabin").size();
    for (const auto& s : signs) {
        // The board is 1.1 m high and 0.14 m thick, as long as the sign.
        const auto [signLo, signHi] = worldBox(object(std::string(s.sign) + "/Board"), {1, 1.1f, 0.14f});
        const float x = (signLo.x + signHi.x) / 2;
        // The run begins 12 m before the middle of the sign, facing east, and ends 4 m beyond it.
        car.setPositionAndRotation({x - 12, 0.9f, s.lane}, Quat::fromEuler({0, 90, 0}));
        frames(2);
        input.setAxis("Throttle", 1);
        bool through = false;
        // At most 120 steps of 1/30 s, so the car has 4 s for the 16 m. The shorter step also
        // checks the cabin more often on its way under the sign.
        for (int f = 0; f < 120 && car.position().x < x + 4; ++f) {
            frames(1, 1.0f / 30);
            const auto [lo, hi] = worldBox(cabin, cabinSize);
            // Two upright boxes overlap only if they do so on all three axes. Once true it stays
            // true, so a touch in a single step is enough to fail.
            through = through || (lo.x < signHi.x && hi.x > signLo.x && lo.y < signHi.y && hi.y > signLo.y &&
                                  lo.z < signHi.z && hi.z > signLo.z);
        }
        input.setAxis("Throttle", 0);
        // Needed beside the next check: a car that stopped short of the sign would never touch it
        // and would seem to pass.
        EXPECT_GT(car.position().x, x + 4) << s.sign << ": the car did not get past it";
        EXPECT_FALSE(through) << s.sign << ": the car's cabin went through it";
    }
}

TEST_F(GamePlaySceneTest, sheWalksRoundTheStreetsLampsAndTreesNotThroughThem) {
    start(4);
    ASSERT_TRUE(runUntil([&] { return shown("Activities/4 Market Shopping/Steps/Trolley"); }, 60));
    SceneObject& mother = object("Mother");
    auto& input = engine.ensureSystem<Input>();
    for (const char* path : {"Town/Street/Lamp 3/Post", "Town/Street/Tree 1/Trunk"}) {
        const SceneObject& post = object(path);
        const Vec3 at = post.position();
        // Her capsule (0.3 m) against the post's half width, less a little for the controller's skin.
        const float closest = 0.3f + post.lossyScale().x * 0.5f - 0.05f;
        for (int side = 0; side < 4; ++side) {
            const float a = static_cast<float>(side) * 3.14159265f / 2;
            for (int heading = 0; heading < 8; ++heading) {
                // The axes are let go before she is moved, so the last push does not carry her off
                // during the two frames in which she settles.
                input.setAxis("Horizontal", 0);
                input.setAxis("Vertical", 0);
                // She starts 1.5 m from the post on one of four sides. Subtracting at.y puts her
                // 0.1 m above zero, whatever the height of the post's own centre.
                mother.setPosition(at + Vec3{1.5f * std::sin(a), 0.1f, 1.5f * std::cos(a)} - Vec3{0, at.y, 0});
                frames(2);
                const float h = static_cast<float>(heading) * 3.14159265f / 4;
                input.setAxis("Horizontal", std::round(std::sin(h)));
                input.setAxis("Vertical", std::round(std::cos(h)));
                float nearest = 1e9f;
                for (int f = 0; f < 60; ++f) {
                    frames(1);
                    const Vec3 d = mother.position() - at;
                    // The smallest distance of the whole walk is kept, measured on the ground, so
                    // passing through is caught even if she ends up far away on the other side.
                    // Headings that lead away from the post pass without touching it.
                    nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
                }
                EXPECT_GT(nearest, closest) << path << ": from side " << side << " heading " << heading;
            }
        }
    }
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 0);
}

} // namespace
} // namespace errands::testing
