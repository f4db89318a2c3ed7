/*
 * Plays generated cutscenes through the director and through separate controllers, and checks
 * which asset runs, where a skip lands and which events fire. Each cutscene switches one object on
 * for a time window, and a component on that object reports the switching to a probe, so the
 * probe's call list is the record of what the timeline did. Tests count frames at 60 per second
 * unless they pass their own step. The director is a global instance, so a scene must be loaded
 * before it is used.
 */
#include "support/EngineFixture.h"

#include "activities/TimelineController.h"
#include "activities/TimelineManager.h"
#include "game/GameTypes.h"
#include "support/Probe.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace errands::testing {
namespace {

// A director with `count` cutscenes; cutscene i lasts 12 s and switches "Sets/Set<i>" on from 1 s to its end.
nlohmann::json directorScene(int count) {
    using nlohmann::json;
    json cutscenes = json::array();
    json sets = json::array();
    for (int i = 0; i < count; ++i) {
        const std::string set = "Set" + std::to_string(i);
        // The extra braces around the track make "tracks" an array holding one object.
        cutscenes.push_back(
            {{"duration", 12}, {"tracks", {{{"name", set}, {"target", "Sets/" + set}, {"start", 1}, {"end", 12}}}}});
        // The events sit on the switched object itself, so start and end follow the track turning
        // that object on and off.
        sets.push_back(
            {{"name", set},
             {"active", false},
             {"components",
              {{{"type", "TimelineEvents"},
                {"OnTimelineStart",
                 {{{"target", "Counter"}, {"component", "Probe"}, {"op", "Say"}, {"arg", "start " + set}}}},
                {"OnTimelineEnd",
                 {{{"target", "Counter"}, {"component", "Probe"}, {"op", "Say"}, {"arg", "end " + set}}}}}}}});
    }
    json scene = json::parse(R"({"objects": [
        {"name": "Director", "components": [{"type": "CutscenePlayer"},
            {"type": "TimelineManager", "CutsceneCamera": "Director/Camera", "Fade": "Hud/Fade", "FadeHudCan": "Hud/HudCan",
             "Fadcontrol": "Hud/Control", "SkipButton": "Hud/Skip", "playableDirector": "Director", "Player": "Player",
             "AllCutscenesAssets": "Sets",
             "CutscenesShowObject": ["Show1", "Show2"], "CutscenesHideObjects": ["Hide1"]}],
         "children": [{"name": "Camera", "components": [{"type": "Camera"}]}]},
        {"name": "Hud", "children": [
            {"name": "Fade", "components": [{"type": "FadeGroup"}]}, {"name": "HudCan", "components": [{"type": "FadeGroup"}]},
            {"name": "Control", "components": [{"type": "FadeGroup"}]},
            {"name": "Skip", "components": [{"type": "Button",
                "onClick": [{"target": "Counter", "component": "Probe", "op": "Say", "arg": "skip pressed"}]}]}]},
        {"name": "Player", "tag": "Player"},
        {"name": "Show1", "active": true}, {"name": "Show2", "active": false}, {"name": "Hide1", "active": false},
        {"name": "Counter", "components": [{"type": "Probe"}]},
        {"name": "Other", "components": [{"type": "CutscenePlayer"}]},
        {"name": "Controller", "components": [{"type": "TimelineController", "Cutscene": "PizaShopTimeLine",
            "OverideThisTimeline": {"duration": 12}, "SkipButton": "Hud/Skip"}]},
        {"name": "NoSkip", "components": [{"type": "TimelineController", "OverideThisTimeline": {"duration": 3}}]}]})");
    // Appended last so that objects[0] remains the director; the next line also relies on
    // TimelineManager being its second component.
    scene["objects"].push_back({{"name", "Sets"}, {"children", sets}});
    scene["objects"][0]["components"][1]["Custscens"] = cutscenes;
    return scene;
}

class TimelineTest : public EngineFixture {
protected:
    TimelineTest() {
        registerGameTypes(TypeRegistry::global());
        Probe::registerType();
    }
    void load(int count) {
        addScene("S", directorScene(count).dump());
        loadNow("S");
        ASSERT_TRUE(errors().empty()) << errors()[0];
        frames(1);
    }
    TimelineManager& director() { return *TimelineManager::Instance(); }
    CutscenePlayer& player() { return component<CutscenePlayer>("Director"); }
    std::vector<std::string>& said() { return component<Probe>("Counter").calls; }
    struct Mode {
        bool player, camera, show1, show2, hide1;
        float fade, hudCan, control;
        bool operator==(const Mode&) const = default;
    };
    Mode mode() {
        return {object("Player").activeSelf(),
                object("Director/Camera").activeSelf(),
                object("Show1").activeSelf(),
                object("Show2").activeSelf(),
                object("Hide1").activeSelf(),
                component<FadeGroup>("Hud/Fade").alpha,
                component<FadeGroup>("Hud/HudCan").alpha,
                component<FadeGroup>("Hud/Control").alpha};
    }
};

TEST_F(TimelineTest, theModesSwitchTheirObjectsAndFadesAndComeBackExactly) {
    load(3);
    // The scene starts with Show1 on and Hide1 off, the reverse of gameplay, so the match below
    // cannot come from the scene's own values.
    director().Init();
    const Mode gameplay{true, false, false, false, true, 1, 1, 1};
    EXPECT_EQ(mode(), gameplay);
    director().isTimeLine(true);
    EXPECT_EQ(mode(), (Mode{false, true, true, true, false, 0, 0, 0}));
    director().isTimeLine(false);
    EXPECT_EQ(mode(), gameplay);
}

// Without a list in the scene, the director plays the game's cutscenes: the table's, read from the build's assets in
// value order; one that cannot be found is an error naming it.
TEST_F(TimelineTest, withoutAListTheDirectorHoldsEveryCutsceneOfTheTableInValueOrder) {
    // Erasing the key leaves the list absent, not merely empty. load() is bypassed because it
    // asserts that nothing was logged as an error, while the first load here is expected to give
    // one error per cutscene of the table.
    auto scene = directorScene(0);
    scene["objects"][0]["components"][1].erase("Custscens");
    addScene("S", scene.dump());
    const auto root = engine.assets().root();
    engine.assets().setRoot(std::filesystem::temp_directory_path() / "errands-no-cutscenes-here");
    loadNow("S");
    ASSERT_EQ(errors().size(), kCutsceneNames.size());
    EXPECT_NE(errors()[0].find("cutscene \"CityOverViewTimeLine\": no cutscene \"CityOverViewTimeLine\""),
              std::string::npos)
        << errors()[0];

    log.clear();
    engine.assets().setRoot(root);
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    ASSERT_EQ(director().Custscens.size(), kCutsceneNames.size());
    for (std::size_t v = 0; v < kCutsceneNames.size(); ++v) {
        EXPECT_TRUE(director().Custscens[v]) << kCutsceneNames[v];
        EXPECT_EQ(director().Custscens[v].name(), kCutsceneNames[v]);
    }
    EXPECT_EQ(director().Custscens[static_cast<std::size_t>(Cutscene::PizaShopTimeLine)].name(), "PizaShopTimeLine");
}

TEST_F(TimelineTest, aValueBeyondTheListPlaysTheLastAndNothingPlaysForANegativeIndexOrAnEmptyList) {
    load(10);
    director().PlayFromTimelines(Cutscene::PizaShopTimeLine);
    EXPECT_TRUE(player().current() == director().Custscens[9]);
    director().PlayFromTimelines(2);
    EXPECT_TRUE(player().current() == director().Custscens[2]);
    director().PlayFromTimelines(-1);
    EXPECT_TRUE(player().current() == director().Custscens[2]);
    // Held by value, so it can still be compared after the list is cleared.
    const Asset<CutsceneAsset> before = player().current();
    director().Custscens.clear();
    director().PlayFromTimelines(0);
    EXPECT_TRUE(player().current() == before);
    // Counted over the whole test, as the log is not cleared in between: four calls leave two
    // warnings.
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}

TEST_F(TimelineTest, theSkipButtonSkipsTheCutsceneStartedLastAndItsSceneCallsStay) {
    load(3);
    director().PlayFromTimelines(0);
    frames(60);
    director().PlayFromTimelines(1);
    frames(60);
    // Drops what both cutscenes have logged so far. The second has reached 1 s, so its object is
    // already on and only its end is left to report.
    said().clear();
    component<Button>("Hud/Skip").click();
    EXPECT_EQ(said().front(), "Say(skip pressed)");
    // A skip jumps to 0.1 s before the end instead of stopping, so the tracks finish through
    // normal play. The offset is a float: 0.1f widened to double is about 1.5e-9 above 0.1, hence
    // 11.899999998509884. The six frames that follow cover the remaining tenth of a second.
    EXPECT_DOUBLE_EQ(player().time(), 12.0 - static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(player().time(), 11.899999998509884);
    frames(6);
    EXPECT_FALSE(player().isPlaying());
    // The asset switched its object off at its end: TimelineEvents fired once each way.
    EXPECT_EQ(said(), (std::vector<std::string>{"Say(skip pressed)", "Say(end Set1)"}));
}

TEST_F(TimelineTest, timelineEventsFireOncePerRunEachWay) {
    load(1);
    director().PlayFromTimelines(0);
    frames(13 * 60);
    EXPECT_EQ(said(), (std::vector<std::string>{"Say(start Set0)", "Say(end Set0)"}));
    said().clear();
    director().PlayFromTimelines(0);
    // Jumps from 0 straight to 11.9 s. That lands inside the window from 1 to 12 s, so the start
    // event still fires, and ten frames are enough to pass the end.
    director().SkipCutscene();
    frames(10);
    EXPECT_EQ(said(), (std::vector<std::string>{"Say(start Set0)", "Say(end Set0)"})) << "a skip jumps over the window";
}

TEST_F(TimelineTest, aControllerPlaysThroughTheDirectorAfterItsDelayOrItsOwnAssetWithItsOwnSkip) {
    load(10);
    auto& controller = component<TimelineController>("Controller");
    controller.Play(2);
    // The 2 s delay is 120 frames. The controller asks for PizaShopTimeLine, which resolves to
    // index 9, the last of the ten cutscenes.
    frames(119);
    EXPECT_FALSE(player().isPlaying());
    frames(1);
    EXPECT_TRUE(player().current() == director().Custscens[9]);

    auto& other = component<CutscenePlayer>("Other");
    controller.SkipCutscene(); // before PlayThisTimeline: nothing
    controller.PlayThisTimeline(Ref<CutscenePlayer>(&other));
    EXPECT_TRUE(other.isPlaying());
    // After PlayThisTimeline the button skips the controller's own player, to 0.2 s before the end
    // where the director's skip leaves 0.1 s.
    component<Button>("Hud/Skip").click();
    EXPECT_DOUBLE_EQ(other.time(), 12.0 - static_cast<double>(0.2f));
    EXPECT_TRUE(player().isPlaying()) << "the director's cutscene is not the one skipped";

    auto& noSkip = component<TimelineController>("NoSkip");
    noSkip.PlayThisTimeline(Ref<CutscenePlayer>(&other));
    // A controller without a skip button reports it and plays all the same. Comparing the whole
    // list also shows that the earlier steps logged no error.
    EXPECT_EQ(errors(), std::vector<std::string>{"NoSkipButtton"});
    EXPECT_TRUE(other.isPlaying());
}

TEST_F(TimelineTest, aPendingControllerDelayStretchesWhilePausedAndEndsWithItsObject) {
    load(10);
    auto& controller = component<TimelineController>("Controller");
    // The delay runs on scaled time: 2 s at a scale of 0.0001 take 20,000 s of frame time, so with
    // frames of 1 s the cutscene starts on the 20,000th.
    engine.time().setTimeScale(0.0001f);
    controller.Play(2);
    frames(19999, 1.0f);
    EXPECT_FALSE(player().isPlaying());
    frames(1, 1.0f);
    EXPECT_TRUE(player().isPlaying());

    engine.time().setTimeScale(1);
    // Stopped first, so that only the new Play could make isPlaying true again. The 120 frames are
    // twice its 1 s delay; switching the object off ends the wait.
    player().stop();
    controller.Play(1);
    object("Controller").setActive(false);
    frames(120);
    EXPECT_FALSE(player().isPlaying());
}

TEST_F(TimelineTest, settingAllAssetsSwitchesEveryCutsceneObjectOff) {
    load(3);
    // The sets start inactive, so one is switched on to give the call something to change.
    object("Sets/Set1").setActive(true);
    director().SetAllTimeLineAssets();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(object("Sets/Set" + std::to_string(i)).activeSelf());
    }
}

} // namespace
} // namespace errands::testing
