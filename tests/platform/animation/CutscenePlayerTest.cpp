/*
 * Plays cutscenes in a loaded scene and checks which objects they switch on and off, where they
 * move the camera, which animator states they pose, and how they end. Probe components on the
 * timeline objects append to one shared string when they are enabled or disabled, so a test can
 * compare the exact sequence of switches after stepping time with frames() or jumping with
 * setTime(). The player takes its own cutscene or one from a list on the same object. Scenes are
 * assembled from JSON text, and a scene must be loaded before the player or the list can be used.
 */
#include "support/EngineFixture.h"

#include "platform/animation/Animator.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/core/SceneEvent.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace errands::testing {
namespace {

// Shared by the probes so that the order of switches across different objects is kept. It outlives
// a single test, so the fixture and some tests clear it.
std::string g_edges;

// Stands in for the game's TimelineEvents: notes every switch of its object, and can act on it.
class EdgeProbe : public Component {
public:
    // Invoked in the middle of switching off, which lets a test start another cutscene while the
    // player is still updating.
    SceneEvent whenOff;
    static void describe(TypeBuilder<EdgeProbe>& t) { t.field("whenOff", &EdgeProbe::whenOff); }

protected:
    void onEnable() override { g_edges += object().name() + ":on "; }
    void onDisable() override {
        // Logged before the event runs, so switches caused by the event come after this one in the
        // string.
        g_edges += object().name() + ":off ";
        whenOff.invoke();
    }
};

// The game keeps its cutscenes in a list and plays one by index on a shared player.
class CutsceneShelf : public Component {
public:
    std::vector<Asset<CutsceneAsset>> cutscenes;
    static void describe(TypeBuilder<CutsceneShelf>& t) { t.field("cutscenes", &CutsceneShelf::cutscenes); }
};

// Director (player + shelf), three timeline objects that start switched off, and a camera.
std::string scene(const std::string& cutscene, const std::string& shelf = "[]", const std::string& introOff = "[]") {
    // The arguments are pasted in as raw JSON: an object, a quoted name or null for the cutscene,
    // and lists for the other two. The three timeline objects start inactive, so the log begins
    // with the first switch made by a cutscene.
    return R"({"objects": [
        {"name": "Director", "components": [{"type": "CutscenePlayer", "cutscene": )" +
           cutscene + R"(}, {"type": "CutsceneShelf", "cutscenes": )" + shelf + R"(}]},
        {"name": "Timeline", "children": [
            {"name": "Intro", "active": false, "components": [{"type": "EdgeProbe", "whenOff": )" +
           introOff + R"(}]},
            {"name": "Walk", "active": false, "components": [{"type": "EdgeProbe"}]},
            {"name": "Outro", "active": false, "components": [{"type": "EdgeProbe"}]}]},
        {"name": "Main Camera"}]})";
}

// Intro ends exactly where Walk starts, and Walk and Outro overlap from 2 to 2.5.
const char* kThreeParts = R"({"duration": 3, "tracks": [
    {"target": "Timeline/Intro", "start": 0, "end": 1},
    {"target": "Timeline/Walk", "start": 1, "end": 2.5},
    {"target": "Timeline/Outro", "start": 2, "end": 3}]})";

class CutscenePlayerTest : public EngineFixture {
protected:
    static constexpr float kTenth = 0.1f;

    CutscenePlayerTest() {
        TypeRegistry::global().add<EdgeProbe>("EdgeProbe");
        TypeRegistry::global().add<CutsceneShelf>("CutsceneShelf");
        // A new fixture is built for each test, so every test starts with an empty log.
        g_edges.clear();
    }
    void load(const std::string& json) {
        addScene("S", json);
        loadNow("S");
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
    CutscenePlayer& player() { return component<CutscenePlayer>("Director"); }
    // Refers into the list held by the loaded component, so it must not be kept once another scene
    // is loaded. A wrong index throws.
    const Asset<CutsceneAsset>& shelf(std::size_t i) { return component<CutsceneShelf>("Director").cutscenes.at(i); }
    bool on(const std::string& name) { return object("Timeline/" + name).activeSelf(); }
    std::string edges() {
        // Works on a copy, so reading does not disturb the log. The last character dropped is the
        // space after the final entry; the check is needed because pop_back() on an empty string
        // is undefined.
        std::string e = g_edges;
        if (!e.empty()) {
            e.pop_back();
        }
        return e;
    }
};

TEST_F(CutscenePlayerTest, activationTracksSwitchTheirObjectsOnAndOffAtTheirTimes) {
    load(scene(kThreeParts));
    CutscenePlayer& p = player();
    p.play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.duration(), 3.0);
    // play() applies the tracks at time 0 itself; no frame has been stepped yet.
    EXPECT_TRUE(on("Intro"));
    frames(5, kTenth); // 0.5
    EXPECT_TRUE(on("Intro"));
    EXPECT_FALSE(on("Walk"));
    frames(10, kTenth); // 1.5
    EXPECT_FALSE(on("Intro"));
    EXPECT_TRUE(on("Walk"));
    frames(7, kTenth); // 2.2: overlapping windows
    EXPECT_TRUE(on("Walk"));
    EXPECT_TRUE(on("Outro"));
    EXPECT_NEAR(p.time(), 2.2, 1e-6);
    frames(10, kTenth); // past the end
    EXPECT_FALSE(p.isPlaying());
    // The frames add up to 3.2 s, but the time stops at the duration.
    EXPECT_DOUBLE_EQ(p.time(), 3.0);
    EXPECT_FALSE(on("Intro") || on("Walk") || on("Outro"));
    // In normal play the switches follow time: Outro goes on at 2, before Walk goes off at 2.5.
    EXPECT_EQ(edges(), "Intro:on Intro:off Walk:on Outro:on Walk:off Outro:off");
}

TEST_F(CutscenePlayerTest, aSkipNearTheEndPlaysTheRestAndSwitchesEveryObjectOnceEachWay) {
    load(scene(kThreeParts));
    CutscenePlayer& p = player();
    p.play();
    frames(5, kTenth);
    p.setTime(2.9); // Walk's whole window is jumped over
    // A jump brings the tracks up to date one after another in list order, not by time. Walk
    // therefore goes on and off before Outro goes on, unlike in frame-by-frame play. Walk is still
    // switched both ways, so anything hanging on those switches happens.
    EXPECT_EQ(edges(), "Intro:on Intro:off Walk:on Walk:off Outro:on");
    EXPECT_TRUE(p.isPlaying());
    frames(2, kTenth);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(edges(), "Intro:on Intro:off Walk:on Walk:off Outro:on Outro:off");

    // Skipping past the end ends it at once.
    g_edges.clear();
    // Playing again after the end starts from 0, which switches Intro on once more before the
    // jump.
    p.play();
    p.setTime(100);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.time(), 3.0);
    EXPECT_EQ(edges(), "Intro:on Intro:off Walk:on Walk:off Outro:on Outro:off");
    // Once ended, further frames switch nothing.
    frames(5, kTenth);
    EXPECT_EQ(edges(), "Intro:on Intro:off Walk:on Walk:off Outro:on Outro:off");
}

TEST_F(CutscenePlayerTest, aNewPlayReplacesTheRunningCutsceneAndSwitchesItsTracksOff) {
    // The player has no cutscene of its own here; both come from the list.
    load(scene("null", R"([{"duration": 4, "tracks": [{"target": "Timeline/Intro", "start": 0, "end": 4}]},
                          {"duration": 1, "tracks": [{"target": "Timeline/Outro", "start": 0.5, "end": 1}]}])"));
    CutscenePlayer& p = player();
    p.play(shelf(0));
    frames(10, kTenth);
    EXPECT_TRUE(on("Intro"));
    p.play(shelf(1));
    // The replaced cutscene's object goes off inside play(), without waiting for a frame. Outro is
    // not on yet, as its window starts at 0.5.
    EXPECT_FALSE(on("Intro"));
    EXPECT_DOUBLE_EQ(p.time(), 0.0);
    EXPECT_DOUBLE_EQ(p.duration(), 1.0);
    EXPECT_TRUE(p.current() == shelf(1));
    // 0.6 s is inside the new window, counted from the new start.
    frames(6, kTenth);
    EXPECT_TRUE(on("Outro"));
    frames(10, kTenth);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(edges(), "Intro:on Intro:off Outro:on Outro:off");
}

TEST_F(CutscenePlayerTest, theEndStopsHoldsOrLoops) {
    struct Case {
        const char* mode;
        bool playing;
        bool holding;
        double time; // after 1.2 s
        const char* edges;
        const char* edgesLater; // after 1.7 s
    };
    // The duration is 1 s. After 1.2 s, "stop" and "hold" both stand at 1.0, but a hold still
    // counts as playing and leaves Walk on. "loop" has wrapped to 0.2, where Intro is on again; at
    // 1.7 s it has wrapped to 0.7, so Intro is off and Walk on.
    const Case cases[] = {
        {"stop", false, false, 1.0, "Intro:on Intro:off Walk:on Walk:off", "Intro:on Intro:off Walk:on Walk:off"},
        {"hold", true, true, 1.0, "Intro:on Intro:off Walk:on", "Intro:on Intro:off Walk:on"},
        {"loop", true, false, 0.2, "Intro:on Intro:off Walk:on Walk:off Intro:on",
         "Intro:on Intro:off Walk:on Walk:off Intro:on Intro:off Walk:on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_edges.clear();
        load(scene(std::string(R"({"duration": 1, "onEnd": ")") + c.mode + R"(", "tracks": [
            {"target": "Timeline/Intro", "start": 0, "end": 0.3},
            {"target": "Timeline/Walk", "start": 0.5, "end": 1}]})"));
        // Walk's window reaches the end (so a hold keeps it on), Intro's does not.
        CutscenePlayer& p = player();
        p.play();
        frames(12, kTenth);
        EXPECT_EQ(p.isPlaying(), c.playing);
        EXPECT_EQ(p.isHolding(), c.holding);
        EXPECT_NEAR(p.time(), c.time, 1e-6);
        EXPECT_EQ(edges(), c.edges);
        frames(5, kTenth);
        EXPECT_EQ(edges(), c.edgesLater);
        // stop() must also release a held or looping cutscene and switch its objects off; on one
        // that has already stopped it changes nothing.
        p.stop();
        EXPECT_FALSE(p.isPlaying());
        EXPECT_FALSE(on("Intro") || on("Walk"));
    }
}

TEST_F(CutscenePlayerTest, posesPlayTheirStatesAsTheTimeReachesThemAndAgainOnEachLoop) {
    // A figure that a track switches on at 0 and that is posed at 0 and at 0.5.
    load(R"({"objects": [
        {"name": "Director", "components": [{"type": "CutscenePlayer", "cutscene": {"duration": 1, "onEnd": "loop",
            "tracks": [{"target": "Set", "start": 0, "end": 1}],
            "poses": [{"target": "Set/Son", "time": 0, "state": "Stand"}, {"target": "Set/Son", "time": 0.5, "state": "Wave"}]}}]},
        {"name": "Set", "active": false, "children": [
            {"name": "Son", "components": [{"type": "Animator", "controller": {
                "states": [{"name": "Play"}, {"name": "Stand"}, {"name": "Wave"}]}}]}]}]})");
    const Animator& son = component<Animator>("Set/Son");
    player().play();
    // The animator's first state is "Play", so "Stand" can come only from the pose at 0. The
    // figure's parent is inactive until the track switches it on, so the pose has to be applied
    // after that, within the same play().
    EXPECT_EQ(son.currentState(), "Stand") << "posed in the frame its set is switched on";
    frames(4, kTenth);
    EXPECT_EQ(son.currentState(), "Stand");
    frames(1, kTenth);
    // Five frames reach 0.5, the time of the second pose.
    EXPECT_EQ(son.currentState(), "Wave");
    frames(3, kTenth);
    EXPECT_EQ(son.currentState(), "Wave") << "a pose is applied once, not every frame";
    frames(3, kTenth);
    // At 1.1 s in all, the loop has wrapped to about 0.1 and passed the pose at 0 again.
    EXPECT_EQ(son.currentState(), "Stand") << "the loop poses it again from the start";
}

TEST_F(CutscenePlayerTest, aCameraTrackMovesTheBoundCameraBetweenItsKeys) {
    load(scene(R"({"camera": {"target": "Main Camera", "keys": [
        {"time": 0, "position": [0, 2, 0], "rotation": [0, 0, 0]},
        {"time": 2, "position": [0, 2, 10], "rotation": [0, 90, 0]}]}})"));
    CutscenePlayer& p = player();
    SceneObject& cam = object("Main Camera");
    p.play();
    // No duration is given, so it is taken from the last camera key.
    EXPECT_DOUBLE_EQ(p.duration(), 2.0);
    EXPECT_TRUE(nearlyEqual(cam.position(), {0, 2, 0}));
    frames(10, kTenth);
    EXPECT_TRUE(nearlyEqual(cam.position(), {0, 2, 5}, 1e-3f)) << cam.position().z;
    // Halfway between the keys the position is halfway to z = 10 and the turn halfway to 90
    // degrees.
    EXPECT_TRUE(nearlyEqual(cam.rotation(), Quat::fromEuler({0, 45, 0}), 0.05f));
    frames(15, kTenth);
    EXPECT_FALSE(p.isPlaying());
    // The camera stays at its last key after the end; it is not put back.
    EXPECT_TRUE(nearlyEqual(cam.position(), {0, 2, 10}));
    EXPECT_TRUE(nearlyEqual(cam.rotation(), Quat::fromEuler({0, 90, 0})));
}

TEST_F(CutscenePlayerTest, aCutsceneStartedFromATracksSwitchTakesOverCleanly) {
    // Switching Intro off at its end plays the player's own cutscene, replacing the running one mid-update.
    load(scene(R"({"duration": 1, "tracks": [{"target": "Timeline/Outro", "start": 0, "end": 1}]})",
               R"([{"duration": 2, "tracks": [{"target": "Timeline/Intro", "start": 0, "end": 0.5},
                                              {"target": "Timeline/Walk", "start": 0.5, "end": 2}]}])",
               R"([{"target": "Director", "component": "CutscenePlayer", "op": "Play"}])"));
    CutscenePlayer& p = player();
    p.play(shelf(0));
    // At 0.5 Intro goes off, and its event makes the Director play its own cutscene. The old one
    // would have switched Walk on at that same time, so the update must drop the rest of the old
    // tracks as soon as it has been replaced.
    frames(5, kTenth);
    EXPECT_EQ(edges(), "Intro:on Intro:off Outro:on");
    EXPECT_FALSE(on("Walk"));
    EXPECT_DOUBLE_EQ(p.duration(), 1.0);
    // The new cutscene begins at 0 and gets none of the frame in which it was started.
    EXPECT_DOUBLE_EQ(p.time(), 0.0);
    frames(11, kTenth);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(edges(), "Intro:on Intro:off Outro:on Outro:off");
}

TEST_F(CutscenePlayerTest, cutsceneFilesAreBoundToTheSceneThatNamesThem) {
    const auto root = std::filesystem::temp_directory_path() / ("errands-cutscene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "cutscenes");
    std::ofstream(root / "cutscenes" / "intro.json")
        << R"({"onEnd": "stop", "tracks": [{"name": "Title", "target": "Timeline/Intro", "start": 0, "end": 1}]})";
    // Must come before loading, since the name "intro" is looked up as cutscenes/intro.json below
    // this root.
    engine.assets().setRoot(root);

    // The inner quotes are part of the JSON, because scene() adds none.
    load(scene("\"intro\"", R"(["intro"])"));
    CutscenePlayer& p = player();
    p.play(shelf(0));
    EXPECT_TRUE(on("Intro"));
    EXPECT_EQ(p.current().name(), "intro");
    frames(11, kTenth);
    // With no "duration" in the file, the end of its track at 1 s is the end of the cutscene, and
    // 1.1 s is past it.
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(edges(), "Intro:on Intro:off");

    // The same file that loaded well above now fails, because this scene has no "Timeline/Intro".
    // Target paths are resolved against the scene that uses the cutscene, and already at load, not
    // when it is played.
    addScene("Bad", R"({"objects": [{"name": "Director", "components": [
        {"type": "CutsceneShelf", "cutscenes": ["intro"]}]}]})");
    loadNow("Bad");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(R"(Bad.json: object "Director": component "CutsceneShelf": field "cutscenes": )"
                               R"(cutscene "intro": tracks[0].target: no object at path "Timeline/Intro")"),
              std::string::npos)
        << errors()[0];
    std::filesystem::remove_all(root);
}

TEST_F(CutscenePlayerTest, badCutsceneDataFailsTheSceneNamingFileObjectAndField) {
    struct Case {
        const char* cutscene;
        const char* message;
    };
    // Messages go on with a path inside the cutscene, such as "tracks[1].target". An error about
    // the cutscene as a whole, like a loop that lasts no time, has no such path.
    const std::string where = R"(Bad.json: object "Director": component "CutscenePlayer": field "cutscene": )";
    const Case cases[] = {
        {R"({"tracks": [{"target": "Timeline/Intro", "start": 0, "end": 1},
                        {"target": "Timeline/Gone", "start": 0, "end": 1}]})",
         R"(tracks[1].target: no object at path "Timeline/Gone")"},
        {R"({"camera": {"target": "Camera", "keys": [{"time": 0, "position": [0, 0, 0]}]}})",
         R"(camera.target: no object at path "Camera")"},
        {R"({"onEnd": "pause"})", R"(onEnd: "pause" is not one of "stop", "hold", "loop")"},
        {R"({"duration": 1, "tracks": [{"target": "Timeline/Intro", "start": 0, "end": 2}]})",
         R"(duration: the cutscene lasts 1 s but its tracks run to 2 s)"},
        {R"({"tracks": [{"target": "Timeline/Intro", "start": 2, "end": 1}]})",
         R"(tracks[0]: a track runs from "start" >= 0 to an "end" no earlier)"},
        {R"({"camera": {"keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
                                 {"time": 1, "position": [0, 0, 1]}]}})",
         R"(camera.keys[1]: give a "rotation" on every camera key or on none)"},
        {R"({"onEnd": "loop"})", R"(a looping cutscene needs a positive duration)"},
        {R"({"poses": [{"target": "Timeline/Son", "time": 0, "state": "Wave"}]})",
         R"(poses[0].target: no object at path "Timeline/Son")"},
        {R"({"poses": [{"target": "Timeline/Intro", "time": -1, "state": "Wave"}]})",
         R"(poses[0].time: a pose's time is 0 or later)"},
        {R"("nowhere")", R"(no cutscene "nowhere")"},
    };
    for (const auto& c : cases) {
        log.clear();
        // The surrounding scene is valid, so the single error counted below comes from the
        // cutscene under test.
        addScene("Bad", scene(c.cutscene));
        loadNow("Bad");
        ASSERT_EQ(errors().size(), 1u) << c.cutscene;
        EXPECT_NE(errors()[0].find(where + c.message), std::string::npos)
            << errors()[0] << "\nexpected: " << where << c.message;
        // The whole scene is dropped, including objects the bad cutscene never mentions.
        EXPECT_EQ(engine.objectCount(), 0u);
    }
}

} // namespace
} // namespace errands::testing
