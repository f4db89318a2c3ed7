// The scene check on small scenes that each carry one fault (the build's own scenes are checked by the
// errands.check_scenes test, on the real executable).
#include "app/SceneCheck.h"
#include "activities/Cutscene.h"
#include "support/GameplayScene.h"

#include "platform/animation/CutsceneAsset.h"

#include "game/GameTypes.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace errands::testing {
namespace {

// Puts a scene given as JSON text into the fixture's engine and runs the check on it. The scenes
// all go by the name "Checked", which is why the expected messages begin with it.
class SceneCheckTest : public GameplayFixture {
protected:
    // Each call makes a SceneCheck of its own and drops it, so only the problems come back. A test
    // that also needs what the checker gathered, such as its shapes, has to make one itself.
    std::vector<std::string> check(const std::string& json) {
        addScene("Checked", json);
        return SceneCheck(engine).check("Checked");
    }
    // Puts one problem on each line, for the message of a failed expectation.
    static std::string joined(const std::vector<std::string>& problems) {
        std::string out;
        for (const auto& p : problems) {
            out += p + "\n";
        }
        return out;
    }
    // Counts the problems that contain the text, not how often it occurs: a problem that holds it
    // twice counts once. The match is a plain substring, so a test may give only the part of a
    // message it cares about.
    static std::size_t count(const std::vector<std::string>& problems, const std::string& text) {
        return static_cast<std::size_t>(std::count_if(
            problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) != std::string::npos; }));
    }
};

// Each scene must give its expected problem once and no other. So a scene has to be sound in
// everything but its one fault: the ATM, for example, has a label and a marker that says what it
// is about, or those would be reported beside the missing PIN.
TEST_F(SceneCheckTest, eachKindOfFaultIsReportedNamingTheSceneAndTheObject) {
    struct Case {
        const char* fault;
        std::string scene;
        std::string expected;
    };
    // In the wall case the link runs straight from z = 3 to z = -3 at x = 0, while the wall is
    // centred there and scaled to 10 along x, so it ends at x = 5 and the waypoint "Door" at x = 7
    // lies clear of it. The names in the link are the waypoints' own, but the message gives the
    // wall by its path from the root, "Room/Wall".
    const std::vector<Case> cases = {
        {"bad data, as the loader reports it",
         R"({"objects": [{"name": "Door", "components": [{"type": "DoorsTrigger", "colour": 1}]}]})",
         R"(Checked: Checked.json: object "Door": component "DoorsTrigger": unknown field "colour")"},
        {"a button bound to nothing",
         R"({"objects": [{"name": "OK", "components": [{"type": "Button", "rect": [0, 0, 0.1, 0.1]}]}]})",
         R"(Checked: object "OK": the button's click calls nothing)"},
        {"a button the window cannot place",
         R"({"objects": [{"name": "M", "components": [{"type": "Button", "onClick": [{"target": "M", "op": "SetActive", "arg": false}]}]}]})",
         R"(Checked: object "M": Button has no rect)"},
        {"a trigger component without a trigger volume",
         R"({"objects": [{"name": "Zone", "components": [{"type": "BoxCollider"}, {"type": "TriggerEvent"}]}]})",
         R"(Checked: object "Zone": TriggerEvent acts on trigger contacts but its object has no trigger collider)"},
        {"a timer short of times",
         R"({"objects": [{"name": "T", "components": [{"type": "TextLabel", "rect": [0, 0, 0.1, 0.1]},
                                                      {"type": "MyTimer", "timerText": "T", "LevelTimes": [60, 60, 60]}]}]})",
         R"(Checked: object "T": MyTimer needs one time per activity (10), it has 3)"},
        {"an ATM whose PIN nobody tells",
         R"({"objects": [{"name": "ATM", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
                                                        {"type": "TextLabel", "rect": [0, 0, 0.1, 0.1]}, {"type": "ATMTrigger", "txt": "ATM"}],
                          "children": [{"name": "Machine", "components": [{"type": "MeshRenderer"}]},
                                       {"name": "Marker", "components": [{"type": "StepMarker", "about": "ATM/Machine"}]}]}]})",
         R"(Checked: object "ATM": nothing tells the player this ATM's PIN)"},
        {"a walking link through a wall (a wall switched off counts: something may switch it on)",
         R"({"objects": [{"name": "Room", "children": [
                             {"name": "Wall", "active": false, "position": [0, 1.5, 0], "scale": [10, 3, 0.3], "components": [{"type": "BoxCollider"}]},
                             {"name": "Doorway", "position": [7, 1.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}]}]},
                         {"name": "Paths", "components": [{"type": "Navigation", "links": [["Inside", "Outside", "Door", "Inside"]]}],
                          "children": [{"name": "Inside", "position": [0, 0, 3]}, {"name": "Outside", "position": [0, 0, -3]},
                                       {"name": "Door", "position": [7, 0, 0]}]}]})",
         R"(Checked: object "Paths": the link from waypoint "Inside" to "Outside" passes through the wall "Room/Wall")"},
        {"a component that fails as the scene starts",
         R"({"objects": [{"name": "Arrow", "components": [{"type": "pointer"}]}]})",
         R"(Checked: starting it logged error: pointer on "Arrow": start: missing reference to GameManager)"},
    };
    // The first expectation shows that the fault is found, the second that nothing else is
    // reported with it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto problems = check(c.scene);
        EXPECT_EQ(count(problems, c.expected), 1u) << joined(problems);
        EXPECT_EQ(problems.size(), 1u) << joined(problems);
    }
}

// The reach is the gap between the edge of the volume and the edge of the thing it is about, taken
// on the side where it is smallest. A volume 4 m wide round the 1 m table reaches 2 - 0.5 = 1.5 m,
// which is exactly the least allowed, so the limit itself must pass.
TEST_F(SceneCheckTest, aStepsTriggerVolumeHasAMarkerAndReachesWellPastWhatItIsAbout) {
    // A 1 m table at x = 10; the step's volume is a box around (x, 1, 0) of the given width and depth.
    // Or the kitchen's table model, 2.4 x 1.4 m, in its place.
    const std::string box = R"({"name": "Table", "position": [10, 0.5, 0], "components": [{"type": "MeshRenderer"}]})";
    // Its position is on the floor (y = 0), where the box's is at half its height.
    const std::string model = R"({"name": "Table", "position": [10, 0, 0], "model": "furniture/KitchenTable.glb"})";
    // Builds the scene from the volume's place and size. An empty table stands for the box, and an
    // empty marker leaves the volume with an empty list of children, which is still valid JSON.
    auto scene = [&](float x, float width, float depth, const std::string& marker, const std::string& table = "") {
        return R"({"objects": [)" + (table.empty() ? box : table) + R"(,
            {"name": "Zone", "position": [)" +
               std::to_string(x) + R"(, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [)" +
               std::to_string(width) + ", 2, " + std::to_string(depth) + R"(]}, {"type": "TriggerEvent"}],
             "children": [)" +
               marker + "]}]}";
    };
    const std::string marker = R"({"name": "Marker", "components": [{"type": "StepMarker", "about": "Table"}]})";
    // A scene and the one problem it must give.
    struct Case {
        const char* what;
        std::string scene;
        std::string expected; // "" for a clean scene
    };
    // The volume 6 m wide at x = 11 covers 8 to 14, so it still reaches 1.5 m past the table's
    // near edge at 9.5; only its being off centre is at fault. Round the model, 6 x 5 m reaches 3
    // - 1.2 = 1.8 m and 2.5 - 0.7 = 1.8 m. At 4 x 5 m the width leaves 2 - 1.2 = 0.8 m, where a 1
    // m box in the model's place would have left 1.5 m and passed.
    const std::vector<Case> cases = {
        {"centred, reaching 1.5 m on every side", scene(10, 4, 4, marker), ""},
        {"no marker", scene(10, 4, 4, ""),
         R"(Checked: object "Zone": this step's trigger volume has no marker (a child with a StepMarker) to show it)"},
        {"a marker that does not say what the place is about",
         scene(10, 4, 4, R"({"name": "Marker", "components": [{"type": "StepMarker"}]})"),
         R"(Checked: object "Zone": the marker of this step's trigger volume does not say what the place is about)"},
        {"too tight on the depth", scene(10, 4, 2, marker),
         R"(Checked: object "Zone": the trigger volume reaches only 0.50 m past "Table" (at least 1.50 m))"},
        {"beside the table, not on it", scene(11, 6, 4, marker),
         R"(Checked: object "Zone": the trigger volume is 1.00 m off the centre of "Table")"},
        {"round a model, reaching 1.8 m past it", scene(10, 6, 5, marker, model), ""},
        {"round a model, measured by its mesh", scene(10, 4, 5, marker, model),
         R"(Checked: object "Zone": the trigger volume reaches only 0.80 m past "Table" (at least 1.50 m))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problems = check(c.scene);
        // A clean scene must give no problem at all, not merely lack a certain one.
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            EXPECT_EQ(count(problems, c.expected), 1u) << joined(problems);
            EXPECT_EQ(problems.size(), 1u) << joined(problems);
        }
    }
}

// A step about a model: what the player sees of it is the model's drawn nodes (the stove, 60 to 80 cm across
// with its knobs), not a unit box and not nothing.
TEST_F(SceneCheckTest, aStepAboutAModelReachesPastTheModelsOwnShape) {
    // The volume is square and centred on the stove, so its width alone decides the reach.
    auto scene = [](float width) {
        return R"({"objects": [{"name": "Stove", "model": "furniture/Stove.glb", "position": [10, 0, 0]},
            {"name": "Zone", "position": [10, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [)" +
               std::to_string(width) + ", 2, " + std::to_string(width) + R"(]}, {"type": "TriggerEvent"}],
             "children": [{"name": "Marker", "components": [{"type": "StepMarker", "about": "Stove"}]}]}]})";
    };
    // At 4 m the reach is 2 m less half the stove, 1.6 to 1.7 m, which is enough. The second check
    // in the message runs only if the expectation fails.
    EXPECT_TRUE(check(scene(4.0f)).empty()) << joined(check(scene(4.0f)));
    const auto tight = check(scene(2.4f));
    // An ASSERT, since the lines below read the first problem.
    ASSERT_EQ(tight.size(), 1u) << joined(tight);
    const std::string head = R"(Checked: object "Zone": the trigger volume reaches only )";
    // Finding the head at position 0 means that the message starts with it, so the number can be
    // read from right behind it.
    ASSERT_EQ(tight[0].rfind(head, 0), 0u) << tight[0];
    EXPECT_NE(tight[0].find(R"( m past "Stove")"), std::string::npos) << tight[0];
    // std::stof stops at the space after the number. Half of 2.4 m is 1.2 m, and half a stove of
    // 0.6 to 0.8 m takes 0.3 to 0.4 m off, leaving 0.8 to 0.9 m; the bounds add a centimetre
    // either way. A unit box would give 0.7 m and no shape at all 1.2 m, so both fall outside.
    const float reach = std::stof(tight[0].substr(head.size()));
    EXPECT_GE(reach, 0.79f) << tight[0];
    EXPECT_LE(reach, 0.91f) << tight[0];
}

// The built-in shapes still to be modelled are counted by where they are, shown now or later; the guides kept on
// purpose are counted apart, and a model's own nodes are not built-in shapes.
TEST_F(SceneCheckTest, builtInShapesAreCountedByGroupAndTheGuidesKeptApart) {
    const auto problems = check(R"({"objects": [
        {"name": "Town", "children": [
            {"name": "Street", "children": [
                {"name": "Road", "components": [{"type": "MeshRenderer"}]},
                {"name": "Lamp", "children": [{"name": "Post", "components": [{"type": "MeshRenderer", "shape": "cylinder"}]}]}]},
            {"name": "Stalls", "active": false, "children": [{"name": "Stall", "components": [{"type": "MeshRenderer"}]}]},
            {"name": "Stove", "model": "furniture/Stove.glb"}]},
        {"name": "Step", "children": [
            {"name": "Ring", "components": [{"type": "MeshRenderer", "role": "ring", "shape": "cylinder"}]},
            {"name": "Beam", "components": [{"type": "MeshRenderer", "role": "beam", "shape": "cylinder"}]},
            {"name": "Arrow", "components": [{"type": "MeshRenderer", "role": "arrow"}]},
            {"name": "Spot", "components": [{"type": "MeshRenderer", "role": "marker"}]},
            {"name": "Plate", "components": [{"type": "MeshRenderer", "role": "stand-in"}]}]},
        {"name": "Crate", "components": [{"type": "MeshRenderer", "enabled": false}]},
        {"name": "Panel", "components": [{"type": "MeshRenderer", "role": "ui", "shape": "plane"}]}]})");
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // A checker that outlives the call, as the counts are read from it; the scene is still there
    // under its name from the check above.
    SceneCheck checker(engine);
    checker.check("Checked");
    // One scene checked gives one entry; the ASSERT guards the index below.
    ASSERT_EQ(checker.shapes().size(), 1u);
    const auto& shapes = checker.shapes()[0];
    EXPECT_EQ(shapes.scene, "Checked");
    EXPECT_EQ(shapes.standIns, 5);
    EXPECT_EQ(shapes.kept, 5);
    // A shape is filed under the first two names of its path, so the deeper Town/Street/Lamp/Post
    // joins Road in "Town/Street", while a root such as Crate is a group by itself. The vectors
    // are compared in order, so the order of the groups counts too.
    const std::vector<std::pair<std::string, int>> groups = {
        {"Town/Street", 2}, {"Town/Stalls", 1}, {"Step/Plate", 1}, {"Crate", 1}};
    EXPECT_EQ(shapes.byGroup, groups);

    // A role that is not known is bad data, reported under the scene's file name. The expected
    // text ends before the loader's own words, so those may change freely.
    const auto wrong =
        check(R"({"objects": [{"name": "Bush", "components": [{"type": "MeshRenderer", "role": "hedge"}]}]})");
    EXPECT_EQ(count(wrong, R"(Checked: Checked.json: object "Bush": component "MeshRenderer": )"), 1u) << joined(wrong);
}

// A step shows one ring: its marker's. An older disc left a few metres off reads as a second place to go.
TEST_F(SceneCheckTest, aStepShowsOneRingItsMarkers) {
    // The extra text goes straight behind the last object, so it must be empty or start with a
    // comma, as what disc returns does. The ring ends up at a height of 1 - 1 + 0.03 = 0.03, level
    // with the discs.
    auto scene = [](const std::string& extra) {
        return R"({"objects": [{"name": "Table", "position": [10, 0.5, 0], "components": [{"type": "MeshRenderer"}]},
            {"name": "Zone", "position": [10, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true,
                "size": [4, 2, 4]}, {"type": "TriggerEvent"}],
             "children": [{"name": "Marker", "position": [0, -1, 0], "components": [{"type": "StepMarker", "about": "Table"}],
                "children": [{"name": "Ring", "position": [0, 0.03, 0], "scale": [2, 0.03, 2],
                    "components": [{"type": "MeshRenderer", "shape": "cylinder", "color": [1, 0.8, 0.1, 0.55]}]}]}]})" +
               extra + "]}";
    };
    // A flat root object at the ring's height. The marker stands at x = 10, so a disc at x = 13 is
    // 3 m from it.
    auto disc = [](const char* name, float x, float scaleXZ, const char* shape, float alpha = 0.6f) {
        return std::string(R"(, {"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0.03, 0], "scale": [)" + std::to_string(scaleXZ) + ", 0.04, " + std::to_string(scaleXZ) +
               R"(], "components": [{"type": "MeshRenderer", "shape": ")" + shape + R"(", "color": [1, 0.8, 0.2, )" +
               std::to_string(alpha) + "]}]}";
    };
    // A street scene and the one problem it must give.
    struct Case {
        const char* what;
        std::string scene;
        std::string expected; // "" for a clean scene
    };
    // The two faulty discs are 1.4 across, see-through cylinders, at 3 m and at 0 m. The others
    // show what must not be taken for a ring: the same disc 20 m off, the same size and place but
    // a box, a cylinder only 0.4 across, and one that is 3 across and opaque. A disc hidden
    // exactly under the ring is still a second ring.
    const std::vector<Case> cases = {
        {"the marker's own ring alone", scene(""), ""},
        {"an old disc 3 m off", scene(disc("Old Marker", 13, 1.4f, "cylinder")),
         R"(Checked: object "Old Marker": a second ring 3.00 m from the marker "Zone/Marker": a step shows one ring, its marker's)"},
        {"a disc across the street", scene(disc("Manhole", 30, 1.4f, "cylinder")), ""},
        {"a flat box beside it (a bay's paint)", scene(disc("Bay", 13, 1.4f, "box")), ""},
        {"a small round lid beside it", scene(disc("Lid", 12, 0.4f, "cylinder")), ""},
        {"a round rug beside it", scene(disc("Rug", 13, 3, "cylinder", 1)), ""},
        {"an old disc right under the ring", scene(disc("Disc", 10, 1.4f, "cylinder")),
         R"(Checked: object "Disc": a second ring 0.00 m from the marker "Zone/Marker": a step shows one ring, its marker's)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problems = check(c.scene);
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            EXPECT_EQ(count(problems, c.expected), 1u) << joined(problems);
            EXPECT_EQ(problems.size(), 1u) << joined(problems);
        }
    }
}

// Starts from activities that cannot end, then gives two of them a way to, each of another kind,
// and looks at which reports go away.
TEST_F(SceneCheckTest, everyActivityNeedsAWayToCompleteAndTheContainerTenActivities) {
    // The gameplay fixture's activities only switch a child on: none of them can end.
    auto problems = SceneCheck(engine).check("Game Play");
    EXPECT_EQ(count(problems, "has no way to complete: nothing in it calls GameManager.LevelComplete"), 10u)
        << joined(problems);

    // One that ends through a scene event, one through a task component, one activity short.
    auto scene = gameplayScene(std::vector<float>(9, 0.0f));
    // The container is found by its place among the scene's roots, so a root put in before it in
    // gameplayScene would break this. It is a reference into the scene, so the edits below are in
    // what dump() writes.
    auto& activities = scene["objects"][5]["children"];
    // The first way to end: a call to LevelComplete among the events of the activity's first
    // component.
    activities[0]["components"][0]["OnInit"].push_back(
        {{"target", "GameManager"}, {"component", "GameManager"}, {"op", "LevelComplete"}, {"arg", 1.0}});
    // The second way: no event names LevelComplete here, the CarTriggerEnterMarket component
    // counts by itself. It comes with a trigger collider and a kinematic body.
    activities[1]["children"].push_back({{"name", "Market"},
                                         {"components",
                                          {{{"type", "BoxCollider"}, {"isTrigger", true}},
                                           {{"type", "RigidBody"}, {"isKinematic", true}},
                                           {{"type", "CarTriggerEnterMarket"}}}}});
    problems = check(scene.dump());
    // Nine activities less the two that can now end.
    EXPECT_EQ(count(problems, "has no way to complete"), 7u) << joined(problems);
    // With the count above, these show that it is just these two that were let off.
    EXPECT_EQ(count(problems, "activity 0 has no way"), 0u);
    EXPECT_EQ(count(problems, "activity 1 has no way"), 0u);
    // The container is reported once for being short, apart from the activities in it.
    EXPECT_EQ(count(problems, R"(object "Activities": the activity container has 9 children)"), 1u) << joined(problems);
}

// Looks for its own messages only and not at how many problems there are, as the fixture's
// activities, which have no way to complete, are reported as well.
TEST_F(SceneCheckTest, aRouteShowsOnlyItsCurrentWaypointAndTheCutscenesFollowTheirValueOrder) {
    auto scene = gameplayScene();
    auto& activity = scene["objects"][5]["children"][0];
    activity["components"].push_back(
        {{"type", "WayPointContainer"}, {"WayPoint", {"Activities/A0/WP 1", "Activities/A0/WP 2"}}});
    // Both waypoints are left active, which is wrong for the second only: the first is where the
    // route starts.
    for (const char* wp : {"WP 1", "WP 2"}) {
        activity["children"].push_back(
            {{"name", wp},
             {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "WayPointsONOFF"}}}}});
    }
    // Empty cutscenes under the two names, so that the TimelineManager below has assets to refer
    // to.
    for (const char* name : {"Level1KidWalkUpTimeLine", "CityOverViewTimeLine"}) {
        engine.assets().add<CutsceneAsset>(name, std::make_shared<CutsceneAsset>());
    }
    // Two faults in one list: it is too short, and its first entry is not the cutscene whose value
    // is 0.
    scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Director", "components": [
        {"type": "TimelineManager", "Custscens": ["Level1KidWalkUpTimeLine", "CityOverViewTimeLine"]}]})"));
    const auto problems = check(scene.dump());
    EXPECT_EQ(count(problems, R"(object "Activities/A0/WP 2": only the route's current waypoint may be shown)"), 1u)
        << joined(problems);
    // The number needed is taken from the table, so a new cutscene does not break this test.
    EXPECT_EQ(count(problems, "TimelineManager lists 2 cutscenes, one per Cutscene value (" +
                                  std::to_string(kCutsceneNames.size()) + ") is needed"),
              1u);
    // The place in the list is the cutscene's value, so the message gives the index, the name
    // found there and the name that belongs there.
    EXPECT_EQ(
        count(problems, R"(cutscene 0 is "Level1KidWalkUpTimeLine", in value order it must be "CityOverViewTimeLine")"),
        1u);
}

// A gameplay scene from a file, its activities in errand files beside it: each must be in a file of its own,
// numbered by its place in the day, every file of the folder included, and a fault in one names its file.
TEST_F(SceneCheckTest, eachErrandIsInItsOwnNumberedFileAndFaultsInOneNameIt) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("errands-check-parts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "errands");
    auto scene = gameplayScene();
    auto& activities = scene["objects"][5]["children"];
    // Added before the activities are written out, so the button ends up in errands/04-d.json and
    // its fault must be reported under that file.
    activities[3]["children"].push_back(
        {{"name", "Dead Button"}, {"components", {{{"type", "Button"}, {"rect", {0, 0, 1, 1}}}}}});
    // Activity i belongs in a file numbered i + 1. Two entries break this: activity 1 goes to
    // "05-b" where 02 is due, and activity 2 has no file. "05-e" at index 4 is right, though it
    // shares its number with "05-b".
    const std::vector<std::string> files = {"01-a", "05-b", "", "04-d", "05-e", "06-f", "07-g", "08-h", "09-i", "10-j"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].empty()) {
            continue; // stays in the scene file
        }
        // The activity is written first and only then replaced by its include, or the file would
        // hold the include itself. The stream is a temporary, so the file is closed by the end of
        // the statement.
        std::ofstream(dir / "errands" / (files[i] + ".json")) << activities[i].dump();
        activities[i] = {{"include", "errands/" + files[i] + ".json"}};
    }
    // A file that no include names.
    std::ofstream(dir / "errands" / "11-extra.json") << R"({"name": "Extra"})";
    std::ofstream(dir / "Checked.json") << scene.dump();
    // Added as a file and not as text, since the includes are given relative to the folder the
    // scene lies in.
    engine.scenes().addFile("Checked", dir / "Checked.json");
    const auto problems = SceneCheck(engine).check("Checked");
    // One report in all, and the next expectation says that it is activity 2; the pair after it
    // does the same for the wrong number.
    EXPECT_EQ(count(problems, "is not in an errand file of its own"), 1u) << joined(problems);
    EXPECT_EQ(count(problems, R"(Checked: object "Activities/A2": activity 2 is not in an errand file of its own)"),
              1u);
    EXPECT_EQ(count(problems, "belongs in"), 1u) << joined(problems);
    // Activities count from 0 and errands of the day from 1, so activity 1 is errand 2 and its
    // file should start with 02-.
    EXPECT_EQ(
        count(
            problems,
            R"(object "Activities/A1": activity 1 is in "errands/05-b.json"; errand 2 of the day belongs in errands/02-)"),
        1u);
    EXPECT_EQ(
        count(problems, "Checked: errands/11-extra.json is in the errand folder, but the scene does not include it"),
        1u)
        << joined(problems);
    // The message names the included file where a fault in the scene's own text would name
    // Checked.json, and still gives the object's full path in the scene.
    EXPECT_EQ(
        count(problems,
              R"(Checked: errands/04-d.json: object "Activities/A3/Dead Button": the button's click calls nothing)"),
        1u)
        << joined(problems);
    // The checks above are EXPECTs, which do not leave the test, so a failed one still lets the
    // folder be removed.
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace errands::testing

namespace errands::testing {
namespace {

// `--check-scenes` on a build holding files nested too deep or a prefab holding itself: each is reported.
TEST(SceneCheckBuildTest, tooDeepScenesAndASelfContainingPrefabAreReportedNotCrashedOn) {
    // The check is meant to meet many errors here, so they are kept off the test's output; the
    // setting is shared by the whole process and is put back at the end.
    Log::setEchoToStderr(false);
    // This test has no fixture to register the types for it.
    registerGameTypes(TypeRegistry::global());
    const auto root = std::filesystem::temp_directory_path() / ("errands-check-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "prefabs");
    // Three broken scenes in one build: all must be reported by a single run, so one that fails to
    // load must not stop the check of the next.
    std::ofstream(root / "scenes" / "build.json") << R"({"scenes": [{"name": "Children", "file": "Children.json"},
        {"name": "Brackets", "file": "Brackets.json"}, {"name": "Loop", "file": "Loop.json"}]})";
    // Wraps the leaf from the inside out in 300 levels, well over the 256 that objects may nest.
    std::string chain = R"({"name": "Leaf"})";
    for (int i = 0; i < 300; ++i) {
        chain = R"({"name": "Level", "children": [)" + chain + "]}";
    }
    std::ofstream(root / "scenes" / "Children.json") << R"({"objects": [)" << chain << "]}";
    // About a million opening brackets, none of them closed. The text is bad JSON anyway, but what
    // must be reported is its depth, found at the limit of 1,024 and not by following the brackets
    // to the end.
    std::ofstream(root / "scenes" / "Brackets.json") << R"({"objects": [], "name": )" << std::string(1 << 20, '[');
    std::ofstream(root / "scenes" / "Loop.json") << R"({"objects": [{"prefab": "Loop"}]})";
    // The prefab is its own child, so building it out in full would never end; the report gives
    // the chain as Loop > Loop.
    std::ofstream(root / "prefabs" / "Loop.json") << R"({"name": "Loop", "children": [{"prefab": "Loop"}]})";
    std::filesystem::create_directories(root / "cutscenes");
    std::ofstream(root / "cutscenes" / "Stray.json") << "{}";
    {
        // An engine of its own, with the temporary folder as its asset root. The block around it
        // destroys the engine before the folder is removed.
        EngineConfig config;
        config.assetRoot = root;
        Engine checker(config);
        ASSERT_TRUE(checker.scenes().loadBuildList(root / "scenes" / "build.json"));
        const auto problems = SceneCheck(checker).checkAll();
        std::string all;
        for (const auto& p : problems) {
            all += p + "\n";
        }
        // Searches all the problems joined into one text, so it tells whether something was
        // reported, not how often.
        auto reported = [&](const std::string& text) { return all.find(text) != std::string::npos; };
        EXPECT_TRUE(reported("Children.json: object \"Level/Level/")) << all;
        EXPECT_TRUE(reported("objects nested more than 256 levels deep")) << all;
        EXPECT_TRUE(reported("Brackets.json: nested deeper than 1,024 levels")) << all;
        EXPECT_TRUE(reported("prefab \"Loop\" contains itself (Loop > Loop)")) << all;
        // The build's cutscene folder holds one stray file and none of the table's.
        EXPECT_TRUE(reported("cutscenes: " + (root / "cutscenes" / "Stray.json").string() +
                             " is not in the table in activities/Cutscene.h"))
            << all;
        // One name stands for the whole table here, as the folder has a file for none of its
        // cutscenes.
        EXPECT_TRUE(reported("cutscenes: \"CityOverViewTimeLine\" of the table in activities/Cutscene.h has no file"))
            << all;
    }
    std::filesystem::remove_all(root);
    Log::setEchoToStderr(true);
}

} // namespace
} // namespace errands::testing
