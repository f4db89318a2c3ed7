/*
 * Loads scenes from JSON text and from temporary files through a live engine, then checks the
 * object tree, the component fields, the references and the log that result. A test registers its
 * scenes by name, loads one with loadNow or an async request, steps frames, and looks objects up
 * by path. Failed loads are held to one rule throughout: one logged error, with the active scene
 * and the object count as they were. The tests on files rewrite them between loads, so they also
 * pin down that a load reflects what is on disk at that moment.
 */
#include "support/EngineFixture.h"
#include "support/Probe.h"

#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace errands::testing {
namespace {

// Counts its frames; survives loads when asked to.
class Keeper : public Component {
public:
    // The one key a scene file can set on a Keeper, since describe lists no other.
    bool persistent = false;
    // Rises by one per frame, so its value after a load tells whether the same instance lived on
    // or a new one took its place.
    int updates = 0;
    static void describe(TypeBuilder<Keeper>& t) { t.field("persistent", &Keeper::persistent); }

protected:
    // Relies on the scene's fields being filled in before awake runs. With the default false still
    // in place, the object would go away with its scene.
    void awake() override {
        if (persistent) {
            engine().markSurviveLoads(object());
        }
    }
    void update() override { ++updates; }
};

// Registers the component types before any load, because a scene naming an unregistered type is
// rejected. Googletest builds a fresh fixture for each test, so these registrations run again
// against the same global registry.
class SceneLoaderTest : public EngineFixture {
protected:
    SceneLoaderTest() {
        Probe::registerType();
        TypeRegistry::global().add<Keeper>("Keeper");
        // Scene One mixes both kinds of root: Music asks to survive, while Level and its child
        // Door go when the scene is replaced.
        addScene("One", R"({"objects": [
            {"name": "Music", "components": [{"type": "Keeper", "persistent": true}]},
            {"name": "Level", "children": [{"name": "Door"}]}]})");
        addScene("Two", R"({"objects": [{"name": "Menu", "children": [{"name": "Play"}]}]})");
    }
};

// Sets one field of each kind to a value that can be told from an unset one, loads the scene, and
// reads the values back from the live Probe. The child is inactive, which must not keep paths from
// finding it.
TEST_F(SceneLoaderTest, everyFieldKindIsReadFromTheSceneFile) {
    addScene("Fields", R"({"objects": [
        {"name": "P", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Probe", "flag": true, "count": -4, "speed": 2.5, "label": "hi",
            "offset": [1, 0, -1], "turn": [0, 180, 0], "tint": [1, 0, 0], "mode": "Watch",
            "target": "P/Child", "button": "P/Child", "items": ["P", "P/Child", null], "times": [0.5, 1]}],
         "children": [{"name": "Child", "active": false, "components": [{"type": "Button"}]}]}]})");
    loadNow("Fields");
    // Stops here on failure, because the lookups below need the objects of a loaded scene.
    ASSERT_TRUE(errors().empty()) << errors()[0];
    auto& p = component<Probe>("P");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -4);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.offset, Vec3(1, 0, -1));
    EXPECT_TRUE(nearlyEqual(p.turn, Quat::fromEuler({0, 180, 0})));
    // The file gives three numbers; the fourth, alpha, comes out as 1.
    EXPECT_EQ(p.tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.mode, Mode::Watch);
    // The path leads to a child of the object that holds the component, so it can be resolved only
    // once that child exists too.
    EXPECT_EQ(p.target.get(), engine.findPath("P/Child"));
    // A component reference is written as the path of its object; the type of the field decides
    // which component is taken from it.
    EXPECT_EQ(p.button.get(), engine.findPath("P/Child")->getComponent<Button>());
    ASSERT_EQ(p.items.size(), 3u);
    // A null entry keeps its place in the list as an empty reference, so the indexes of the other
    // entries don't shift.
    EXPECT_FALSE(p.items[2]);
    EXPECT_EQ(p.times, (std::vector<float>{0.5f, 1.0f}));
    auto& o = object("P");
    EXPECT_TRUE(o.compareTag("Player"));
    // Tags are compared with case.
    EXPECT_FALSE(o.compareTag("player"));
    EXPECT_TRUE(nearlyEqual(o.position(), {1, 2, 3}));
    EXPECT_TRUE(nearlyEqual(o.localEulerAngles(), {0, 90, 0}, 1e-3f));
    // The child inherits the parent's pose.
    EXPECT_TRUE(nearlyEqual(object("P/Child").lossyScale(), {2, 2, 2}));
}

TEST_F(SceneLoaderTest, aLoadReplacesTheSceneAndASurvivingObjectKeepsItsState) {
    loadNow("One");
    frames(3);
    // Refs turn empty when their object is destroyed. The checks after the load depend on that; a
    // plain C++ reference to Door would dangle by then.
    Ref<Keeper> keeper(&component<Keeper>("Music"));
    Ref<SceneObject> door(&object("Level/Door"));

    auto op = engine.loadSceneAsync("Two");
    EXPECT_FALSE(op->isDone());
    frames(1); // requested between frames: due at the end of the next frame
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(engine.activeScene(), "Two");
    EXPECT_FALSE(door);
    EXPECT_TRUE(engine.findPath("Menu/Play"));
    ASSERT_TRUE(keeper);
    // Three frames before the request plus the one that carried out the load make 4. The survivor
    // is still updated in the frame that ends with the load, and its count isn't reset.
    EXPECT_EQ(keeper->updates, 4);

    // Loading the first scene again brings a second Music; the first one stays too (it has no single-instance rule).
    loadNow("One");
    EXPECT_EQ(engine.findComponents<Keeper>().size(), 2u);
    // The survivor is listed ahead of the newly loaded Keeper.
    EXPECT_EQ(engine.findComponents<Keeper>()[0], keeper.get());
}

// Makes the request from inside an update. The frame in which it is made doesn't carry it out:
// asked for in frame 1, the load is done at the end of frame 2.
TEST_F(SceneLoaderTest, anAsyncLoadRequestedDuringAFrameFinishesAtTheEndOfTheNextFrame) {
    loadNow("One");
    std::shared_ptr<AsyncOperation> op;
    auto& o = engine.createObject("Requester");
    // Writes the operation into the test's own variable, which doubles as the flag that a request
    // was made. Without that check each update would ask for another load.
    struct Request : Component {
        std::shared_ptr<AsyncOperation>* out;
        void update() override {
            if (!*out) {
                *out = engine().loadSceneAsync("Two");
            }
        }
    };
    // The pointer is set before any frame runs, so update never reads it uninitialised.
    o.addComponent<Request>().out = &op;
    frames(1);
    ASSERT_TRUE(op);
    // The request has been made by now, yet scene One must still be the active one.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene(), "One");
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.activeScene(), "Two");
}

TEST_F(SceneLoaderTest, anUnknownSceneLogsAnErrorAndChangesNothing) {
    loadNow("One");
    const auto count = engine.objectCount();
    auto op = engine.loadSceneAsync("Structure_01");
    // A name that isn't registered fails within the call itself; no frame has to pass before the
    // operation reports it.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    // Two frames reach past the point where a real load would have taken effect, so a late change
    // would show in the checks below.
    frames(2);
    EXPECT_EQ(engine.activeScene(), "One");
    EXPECT_EQ(engine.objectCount(), count);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Structure_01"), std::string::npos);
}

// Loads one faulty scene after another over a good one. Each must log a single error that leads
// from the file to the object and, where it applies, to the component and field, and must leave
// the running scene alone.
TEST_F(SceneLoaderTest, aBadSceneFileIsRejectedWithFileObjectAndNameAndNothingIsCreated) {
    // The message is the part of the logged text that must appear, not the whole line.
    struct Case {
        const char* json;
        const char* message;
    };
    // Objects are named by their path, as in "A/B". One without a name is given by its index, as
    // in "#0", and calls in an event list are counted from zero too. The last case stops at the
    // parser's error class, since the rest of that text belongs to the JSON library. When adding a
    // case, note that a closing parenthesis directly followed by a quote ends the raw string.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Prbe"}]}]}]})",
         R"(Bad.json: object "A/B": unknown component type "Prbe")"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 3}]}]})",
         R"(Bad.json: object "A": component "Probe": unknown field "cuont")"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
         R"(Bad.json: object "A": component "Probe": field "count": expected an integer, got a string)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Nowhere"}]}]})",
         R"(Bad.json: object "A": component "Probe": field "target": no object at path "A/Nowhere")"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "button": "A"}]}]})",
         R"(Bad.json: object "A": component "Probe": field "button": object "A" has no Button)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": "Fly"}]}]})",
         R"(Bad.json: object "A": component "Probe": field "mode": "Fly" is not a value of Mode)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "onFire": [{"target": "A", "component": "Probe", "op": "Fier"}]}]}]})",
         R"(Bad.json: object "A": component "Probe": field "onFire": call #0: Probe has no operation "Fier")"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "onFire": [{"target": "A", "component": "Probe", "op": "SetCount", "arg": "x"}]}]}]})",
         R"(Bad.json: object "A": component "Probe": field "onFire": operation "SetCount" takes SetCount(int); got a string)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "onFire": [{"target": "A", "component": "Button", "op": "Fire"}]}]}]})",
         R"(Bad.json: object "A": component "Probe": field "onFire": call #0: object "A" has no Button)"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "Probe", "target": "A"}]}]})",
         R"(Bad.json: object "B": component "Probe": field "target": path "A" is ambiguous (2 objects))"},
        {R"({"objects": [{"name": "A", "actve": false}]})", R"(Bad.json: object "A": unknown key "actve")"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         R"(Bad.json: object "A": field "position": expected [x, y, z], got an array)"},
        {R"({"objects": [{"tag": "x"}]})", R"(Bad.json: object "#0": every object needs a "name" string)"},
        {R"({"objects": [ {"name": "A"} )", "Bad.json: [json.exception.parse_error"},
    };
    // Gives the rejected loads something to leave untouched.
    loadNow("One");
    const auto count = engine.objectCount();
    for (const auto& c : cases) {
        // Drops the error of the previous case, so that the count of one below belongs to this
        // case alone.
        log.clear();
        // The same name is registered on each pass, and the latest text is the one that counts.
        addScene("Bad", c.json);
        loadNow("Bad");
        ASSERT_EQ(errors().size(), 1u) << c.json;
        EXPECT_NE(errors()[0].find(c.message), std::string::npos) << errors()[0] << "\nexpected: " << c.message;
        EXPECT_EQ(engine.activeScene(), "One");
        // An unchanged count shows that objects described ahead of the mistake, such as the two
        // called "A" in the ambiguous path case, don't stay behind.
        EXPECT_EQ(engine.objectCount(), count);
    }
}

// Places one prefab directly and once through a second prefab, then checks what the scene's entry
// overrides, what it adds, and where relative paths lead in each copy.
TEST_F(SceneLoaderTest, aPrefabIsExpandedWithItsOverridesAndRelativePathsResolveFromTheComponentsObject) {
    // The process id keeps test processes running side by side out of each other's files.
    const auto root = std::filesystem::temp_directory_path() / ("errands-prefabs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "prefabs");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a load reads it. The three items cover the object itself, a path that goes down and back up
    // to it, and a sibling.
    std::ofstream(root / "prefabs" / "Crate.json") << R"({"name": "Crate", "tag": "Box",
        "components": [{"type": "Probe", "target": "./Lid", "items": [".", "./Lid/..", "../Shelf"]}],
        "children": [{"name": "Lid"}]})";
    // A prefab may itself start from another one: this one is a Crate with only the scale changed.
    std::ofstream(root / "prefabs" / "BigCrate.json") << R"({"prefab": "Crate", "scale": [2, 2, 2]})";
    engine.assets().setRoot(root);
    // Name and position in an entry replace the prefab's own, while children are added: First ends
    // up with both Lid and Label.
    addScene("P", R"({"objects": [{"name": "Shelf"},
        {"prefab": "Crate", "name": "First", "position": [1, 0, 0], "children": [{"name": "Label"}]},
        {"prefab": "BigCrate", "name": "Second"}]})");
    loadNow("P");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    auto& first = component<Probe>("First");
    EXPECT_EQ(first.target.get(), &object("First/Lid"));
    EXPECT_EQ(first.items[0].get(), &object("First"));
    EXPECT_EQ(first.items[1].get(), &object("First"));
    // First is a root object, so ".." leads to the top level of the scene, where Shelf is.
    EXPECT_EQ(first.items[2].get(), &object("Shelf"));
    EXPECT_TRUE(object("First").compareTag("Box"));
    EXPECT_TRUE(engine.findPath("First/Label"));
    EXPECT_TRUE(nearlyEqual(object("First").position(), {1, 0, 0}));
    // The same "./Lid" text in a second copy must lead to that copy's Lid and not to First's.
    EXPECT_EQ(component<Probe>("Second").target.get(), &object("Second/Lid"));
    // This scale comes from BigCrate; the scene's entry doesn't mention it.
    EXPECT_TRUE(nearlyEqual(object("Second").localScale(), {2, 2, 2}));

    // A prefab rewritten on disk, even at once and to the same length, is read anew on the next load.
    std::ofstream(root / "prefabs" / "Crate.json") << R"({"name": "Crate", "tag": "Bin",
        "components": [{"type": "Probe", "target": "./Lid", "items": [".", "./Lid/..", "../Shelf"]}],
        "children": [{"name": "Lid"}]})";
    loadNow("P");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    EXPECT_TRUE(object("First").compareTag("Bin"));

    addScene("Missing", R"({"objects": [{"prefab": "Barrel", "name": "B"}]})");
    loadNow("Missing");
    ASSERT_EQ(errors().size(), 1u);
    // The entry does have the name "B", yet the message gives its index: the prefab is looked for
    // before the name is taken into account.
    EXPECT_NE(errors()[0].find("object \"#0\": no prefab \"Barrel\""), std::string::npos) << errors()[0];
    std::filesystem::remove_all(root);
}

// Loads one registered scene file several times while the scene, its prefab or the asset root
// changes in between. Each load must match the files as they stand then, with references that lead
// into the newly built objects.
TEST_F(SceneLoaderTest, aSceneFileIsBuiltFromWhatItAndItsPrefabsHoldAtEachLoad) {
    const auto root = std::filesystem::temp_directory_path() / ("errands-scene-files-" + std::to_string(::getpid()));
    // A second asset root with its own Crate, so switching roots changes the prefab without any
    // file being written.
    const auto other = root / "other";
    std::filesystem::create_directories(root / "prefabs");
    std::filesystem::create_directories(other / "prefabs");
    // The tags used with it are all three letters long, so a rewritten prefab has the same size as
    // before and its length can't give the change away.
    const auto crate = [](const std::string& tag) {
        return R"({"name": "Crate", "tag": ")" + tag +
               R"(", "components": [{"type": "Probe", "target": "./Lid"}], "children": [{"name": "Lid"}]})";
    };
    // Positions 1 and 2 are both one digit, which keeps the size of the scene file the same as
    // well.
    const auto scene = [](int x) {
        return R"({"objects": [{"prefab": "Crate", "name": "First", "position": [)" + std::to_string(x) +
               R"(, 0, 0]}]})";
    };
    std::ofstream(root / "prefabs" / "Crate.json") << crate("Box");
    std::ofstream(other / "prefabs" / "Crate.json") << crate("Far");
    std::ofstream(root / "S.json") << scene(1);
    engine.assets().setRoot(root);
    // Registered by path, not by text, so later loads see a rewritten file without registering it
    // again.
    engine.scenes().addFile("S", root / "S.json");

    struct Step {
        std::filesystem::path file; // rewritten before the load (empty: none)
        std::string text;
        std::filesystem::path assetRoot;
        std::string tag;
        float x;
    };
    // The steps build on each other. Position 2 from the third step stays in force, the fourth
    // changes only the tag to "Bin", and the last changes only the root: the tag becomes "Far"
    // while the scene file, registered by its full path, still gives 2.
    const std::vector<Step> steps = {
        {{}, "", root, "Box", 1},
        {{}, "", root, "Box", 1}, // the same files again: references into the new objects
        {root / "S.json", scene(2), root, "Box", 2},
        {root / "prefabs" / "Crate.json", crate("Bin"), root, "Bin", 2},
        {{}, "", other, "Far", 2},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (!step.file.empty()) {
            // The file is closed again at the end of this statement, ahead of the load.
            std::ofstream(step.file, std::ios::trunc) << step.text;
        }
        engine.assets().setRoot(step.assetRoot);
        loadNow("S");
        ASSERT_TRUE(errors().empty()) << errors()[0];
        SceneObject& first = object("First");
        EXPECT_TRUE(first.compareTag(step.tag)) << "step " << i << ": " << first.tag();
        EXPECT_TRUE(nearlyEqual(first.position(), {step.x, 0, 0})) << "step " << i;
        // Both sides are looked up anew on each pass, as the objects of the previous load have
        // been replaced.
        EXPECT_EQ(component<Probe>("First").target.get(), &object("First/Lid")) << "step " << i;
    }
    std::filesystem::remove_all(root);
}

// A long scene kept in part files: each part is built where it is included, as if written there, references cross
// between parts, a part may include another beside it, and a rewritten part is read anew on the next load.
TEST_F(SceneLoaderTest, aScenePartIsBuiltInPlaceAndARewrittenPartIsReadAnew) {
    const auto root = std::filesystem::temp_directory_path() / ("errands-parts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "prefabs");
    std::filesystem::create_directories(root / "scenes" / "parts");
    // Paths are relative to the scenes folder, the same base that the include entries in S.json
    // use.
    const auto write = [&](const std::string& file, const std::string& text) {
        std::ofstream(root / "scenes" / file, std::ios::trunc) << text;
    };
    std::ofstream(root / "prefabs" / "Crate.json") << R"({"name": "Crate", "children": [{"name": "Lid"}]})";
    write("S.json", R"({"objects": [{"name": "Shelf"}, {"name": "Parts", "children": [
        {"include": "parts/a.json"}, {"name": "Middle"}, {"include": "parts/b.json"}]}]})");
    // Its target lies in b.json, which is included later, so references can't be settled part by
    // part. The nested include is relative to this file's own folder: "c.json" means parts/c.json.
    write("parts/a.json", R"(// comments are allowed
        {"name": "A", "components": [{"type": "Probe", "target": "Parts/B/Lid", "items": ["../Middle", "./C/Lid"]}],
         "children": [{"include": "c.json"}]})");
    write("parts/b.json", R"({"name": "B", "children": [{"name": "Lid"}]})");
    write("parts/c.json", R"({"prefab": "Crate", "name": "C", "tag": "Box"})");
    engine.assets().setRoot(root);
    engine.scenes().addFile("S", root / "scenes" / "S.json");

    // Calls the builder directly to look at the staged objects and the record of parts, which the
    // objects of a finished load don't show.
    const StagedScene staged = SceneLoader::build(engine, *engine.scenes().find("S"));
    std::vector<std::string> paths;
    for (const auto& o : staged.objects) {
        paths.push_back(o->path());
    }
    // Parents come before their children and siblings keep the order of the file, with included
    // objects exactly where their entry stood.
    EXPECT_EQ(paths, (std::vector<std::string>{"Shelf", "Parts", "Parts/A", "Parts/A/C", "Parts/A/C/Lid",
                                               "Parts/Middle", "Parts/B", "Parts/B/Lid"}));
    std::vector<std::string> parts;
    for (const auto& p : staged.parts) {
        parts.push_back(p.file + " " + std::to_string(p.first) + "+" + std::to_string(p.count));
    }
    // Each part is recorded as its first index in the staged objects plus a count that takes in
    // nested parts. a.json starts at index 2 and covers A, C and Lid, so "2+3"; c.json lies within
    // it as "3+2".
    EXPECT_EQ(parts, (std::vector<std::string>{"parts/a.json 2+3", "parts/c.json 3+2", "parts/b.json 6+2"}));

    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    auto& probe = component<Probe>("Parts/A");
    EXPECT_EQ(probe.target.get(), &object("Parts/B/Lid"));
    ASSERT_EQ(probe.items.size(), 2u);
    // "../Middle" starts at Parts/A, the place of the object in the whole scene, and so reaches an
    // object written in S.json.
    EXPECT_EQ(probe.items[0].get(), &object("Parts/Middle"));
    EXPECT_EQ(probe.items[1].get(), &object("Parts/A/C/Lid"));
    EXPECT_TRUE(object("Parts/A/C").compareTag("Box"));

    // Only b.json and the nested c.json are rewritten. S.json and a.json stay as they were, so a
    // change two includes deep has to be noticed by itself.
    write("parts/b.json", R"({"name": "B", "children": [{"name": "Lid", "tag": "Top"}]})");
    write("parts/c.json", R"({"prefab": "Crate", "name": "C", "tag": "Bin"})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    EXPECT_TRUE(object("Parts/B/Lid").compareTag("Top"));
    EXPECT_TRUE(object("Parts/A/C").compareTag("Bin"));
    std::filesystem::remove_all(root);
}

// Puts one faulty include entry at a time into the same scene. A mistake inside a part is reported
// against the part's file, one in the entry itself against the file that holds the entry; both
// give the object's path in the whole scene.
TEST_F(SceneLoaderTest, aBadScenePartIsRejectedNamingThePartFileTheObjectAndTheField) {
    const auto root = std::filesystem::temp_directory_path() / ("errands-bad-parts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes" / "parts");
    const auto write = [&](const std::string& file, const std::string& text) {
        std::ofstream(root / "scenes" / file, std::ios::trunc) << text;
    };
    write("parts/count.json", R"({"name": "P", "components": [{"type": "Probe", "count": "three"}]})");
    write("parts/target.json", R"({"name": "P", "children": [{"name": "Q", "components": [
        {"type": "Probe", "target": "Parts/Nowhere"}]}]})");
    write("parts/key.json", R"({"name": "P", "actve": true})");
    write("parts/broken.json", R"({"name": "P", )");
    // These two include each other. The circle is found at the entry in loop2.json that leads back
    // to loop.json, which is why the message names loop2.json.
    write("parts/loop.json", R"({"name": "P", "children": [{"include": "loop2.json"}]})");
    write("parts/loop2.json", R"({"name": "Q", "children": [{"include": "loop.json"}]})");
    write("parts/list.json", R"([{"name": "P"}])");
    engine.assets().setRoot(root);
    // Here include is the whole JSON entry, which is placed second among the children of Parts;
    // hence the "#1" in the messages.
    struct Case {
        const char* include;
        const char* message;
    };
    // The entry is checked before its file is read: with an extra "name" next to key.json, the
    // complaint is about that entry and not about the bad key within key.json. Paths that climb
    // with ".." or start at "/" are refused although they end in .json.
    const Case cases[] = {
        {R"({"include": "parts/count.json"})",
         R"(parts/count.json: object "Parts/P": component "Probe": field "count": expected an integer, got a string)"},
        {R"({"include": "parts/target.json"})",
         R"(parts/target.json: object "Parts/P/Q": component "Probe": field "target": no object at path "Parts/Nowhere")"},
        {R"({"include": "parts/key.json"})", R"(parts/key.json: object "Parts/P": unknown key "actve")"},
        {R"({"include": "parts/broken.json"})", "parts/broken.json: [json.exception.parse_error"},
        {R"({"include": "parts/none.json"})", R"(S.json: object "Parts/#1": no scene part "parts/none.json")"},
        {R"({"include": "parts/loop.json"})",
         R"(parts/loop2.json: object "Parts/P/Q/#0": scene part "parts/loop.json" includes itself)"},
        {R"({"include": "parts/list.json"})", "parts/list.json: a scene part file holds one object description"},
        {R"({"include": "parts/key.json", "name": "Renamed"})",
         R"(S.json: object "Parts/#1": an "include" entry holds nothing else, found "name")"},
        {R"({"include": "../secrets.json"})", R"(S.json: object "Parts/#1": "include" must name a .json file)"},
        {R"({"include": "/etc/passwd.json"})", R"(S.json: object "Parts/#1": "include" must name a .json file)"},
        {R"({"include": 3})", R"(S.json: object "Parts/#1": "include" must name a scene part file)"},
    };
    loadNow("One");
    const auto count = engine.objectCount();
    for (const auto& c : cases) {
        log.clear();
        write("S.json",
              std::string(R"({"objects": [{"name": "Parts", "children": [{"name": "First"}, )") + c.include + "]}]}");
        engine.scenes().addFile("S", root / "scenes" / "S.json");
        loadNow("S");
        ASSERT_EQ(errors().size(), 1u) << c.include;
        EXPECT_NE(errors()[0].find(c.message), std::string::npos) << errors()[0] << "\nexpected: " << c.message;
        EXPECT_EQ(engine.activeScene(), "One");
        EXPECT_EQ(engine.objectCount(), count);
    }
    std::filesystem::remove_all(root);
}

// Unloads the only scene and expects the surviving root alone to remain, with an empty name for
// the active scene.
TEST_F(SceneLoaderTest, unloadRemovesTheSceneButNotTheSurvivors) {
    loadNow("One");
    auto op = engine.unloadSceneAsync("One");
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.activeScene(), "");
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0]->name(), "Music");
    // The scene is already gone, so a second unload ends as failed.
    auto again = engine.unloadSceneAsync("One");
    frames(1);
    EXPECT_TRUE(again->failed());
}

// Copies an inactive template and checks that references within the copied tree move to the copy,
// while those to objects outside it stay.
TEST_F(SceneLoaderTest, aCopyOfATemplatePointsItsReferencesAtTheCopies) {
    // The onFire call has no "component", so its operation is applied to the target object itself.
    addScene("T", R"({"objects": [
        {"name": "Outside"},
        {"name": "Template", "active": false,
         "components": [{"type": "Probe", "count": 5, "target": "Template/Part", "items": ["Outside", "Template"],
                         "onFire": [{"target": "Template/Part", "op": "SetActive", "arg": false}]}],
         "children": [{"name": "Part", "components": [{"type": "Button"}]}]}]})");
    loadNow("T");
    const SceneObject& original = object("Template");
    SceneObject& copy = engine.instantiate(original, {0, 0, 1}, Quat::identity());
    EXPECT_EQ(copy.name(), "Template(Clone)");
    // The copy takes over the inactive state of the template and has to be switched on by the
    // caller.
    EXPECT_FALSE(copy.activeSelf());
    auto* probe = copy.getComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->count, 5);
    EXPECT_EQ(probe->target.get(), copy.findChild("Part"));
    EXPECT_EQ(probe->items[0].get(), engine.findPath("Outside"));
    EXPECT_EQ(probe->items[1].get(), &copy);
    EXPECT_TRUE(nearlyEqual(copy.position(), {0, 0, 1}));

    copy.setActive(true);
    // Runs the copied onFire call, which must switch off the Part of the copy, showing that
    // targets in event calls are moved over like plain reference fields.
    probe->Fire();
    EXPECT_FALSE(copy.findChild("Part")->activeSelf());
    // Looks at the object's own flag, which is true even though its parent Template is inactive.
    EXPECT_TRUE(object("Template/Part").activeSelf());
}

} // namespace
} // namespace errands::testing
