/*
 * Covers particle effects, curves over time, and materials, as read from scene JSON and then used
 * from code. The fixture adds a component with a curve field, a temporary directory and a helper
 * that loads a faulty scene and checks the one error it logs. Where a test needs material files,
 * it writes them and sets the asset root before it loads the scene that refers to them. Components
 * are then looked up by object name and checked directly.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "platform/animation/Curve.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Renderers.h"
#include "platform/ui/UiElements.h"

#include <unistd.h>

#include <fstream>
#include <random>

namespace errands::testing {
namespace {

namespace fs = std::filesystem;

// Stands in for the rotating prop: a speed that changes over time.
class Spinner : public Component {
public:
    Curve speed;
    // Ties the JSON key to the member. The same key appears as the field name in the load errors
    // checked further down.
    static void describe(TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed); }
};

class EffectsTest : public EngineFixture {
protected:
    EffectsTest() { TypeRegistry::global().add<Spinner>("Spinner"); }
    const fs::path& dir() { return tempDir_.path(); }
    void writeFile(const fs::path& file, const std::string& text) {
        // Opening an ofstream does not create missing directories, so the parent has to exist
        // first.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The log is cleared first because one test calls this several times and each call expects
    // exactly one error. The message only has to occur somewhere in that error. A failed ASSERT
    // leaves this helper but not the test that called it, so later calls still run.
    void expectLoadFails(const std::string& json, const std::string& message) {
        log.clear();
        addScene("Bad", json);
        loadNow("Bad");
        ASSERT_EQ(errors().size(), 1u) << json;
        EXPECT_NE(errors()[0].find(message), std::string::npos) << errors()[0] << "\nexpected: " << message;
    }

private:
    TempDir tempDir_;
};

TEST_F(EffectsTest, anEffectPlaysWhenLiveStopsOnRequestAndEmissionIsItsOwnSwitch) {
    // Sparkle sets neither playOnAwake nor loop, so the checks after the load rest on the
    // defaults.
    addScene("S", R"({"objects": [
        {"name": "Sparkle", "components": [{"type": "ParticleEffect", "color": [1, 0.8, 0.2]}]},
        {"name": "Again", "components": [{"type": "Button",
            "onClick": [{"target": "Sparkle", "component": "ParticleEffect", "op": "Play"}]}]},
        {"name": "Quiet", "components": [{"type": "Button",
            "onClick": [{"target": "Sparkle", "component": "ParticleEffect", "op": "SetEmission", "arg": false}]}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    auto& sparkle = component<ParticleEffect>("Sparkle");
    EXPECT_TRUE(sparkle.isPlaying());
    // Three numbers in the JSON leave alpha at 1.
    EXPECT_EQ(sparkle.color, (Color{1, 0.8f, 0.2f, 1}));
    frames(30);
    // 30 frames of 1/60 s make 0.5 s; the tolerance takes up the rounding from adding them.
    EXPECT_NEAR(sparkle.playbackTime(), 0.5f, 1e-3f);

    sparkle.stop();
    EXPECT_FALSE(sparkle.isPlaying());
    component<Button>("Again").click();
    EXPECT_TRUE(sparkle.isPlaying());
    // Playing after a stop starts again from 0 instead of going on from 0.5 s.
    EXPECT_FLOAT_EQ(sparkle.playbackTime(), 0);

    component<Button>("Quiet").click();
    EXPECT_FALSE(sparkle.emissionEnabled());
    EXPECT_TRUE(sparkle.isPlaying()) << "turning emission off does not stop the effect";
    sparkle.setEmission(true);
    EXPECT_TRUE(sparkle.emissionEnabled());

    object("Sparkle").setActive(false);
    EXPECT_FALSE(sparkle.isPlaying());
    // A call to play while the object is inactive leaves the effect stopped.
    sparkle.play();
    EXPECT_FALSE(sparkle.isPlaying());
    object("Sparkle").setActive(true);
    EXPECT_TRUE(sparkle.isPlaying());
}

TEST_F(EffectsTest, aOneShotEffectEndsAfterItsDurationInGameTime) {
    struct Case {
        const char* name;
        bool loop;
        float timeScale;
        // Counted from play at 1/60 s per frame: at half speed each frame adds 1/120 s of game
        // time, so a duration of 1 s takes 120 frames.
        int framesToEnd; // 0: never ends
    };
    const Case cases[] = {
        {"one-shot", false, 1, 60},
        {"loop", true, 1, 0},
        {"one-shot at half speed", false, 0.5f, 120},
        {"one-shot during the pause", false, 0.0001f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addScene("S", R"({"objects": [{"name": "Puff", "components": [
            {"type": "ParticleEffect", "playOnAwake": false, "duration": 1}]}]})");
        loadNow("S");
        engine.time().setTimeScale(c.timeScale);
        auto& puff = component<ParticleEffect>("Puff");
        // playOnAwake is off in the JSON, so loop can be set before the effect first plays.
        puff.loop = c.loop;
        EXPECT_FALSE(puff.isPlaying());
        puff.play();
        // Cases without an end are watched for 200 frames. The looping effect has passed its 1 s
        // duration three times by then, while at the pause's scale only about 0.0003 s of game
        // time has gone by.
        const int total = c.framesToEnd ? c.framesToEnd : 200;
        frames(total - 1);
        EXPECT_TRUE(puff.isPlaying());
        frames(1);
        EXPECT_EQ(puff.isPlaying(), c.framesToEnd == 0);
        // All cases share one engine, so the scale is put back before the next scene loads.
        engine.time().setTimeScale(1);
    }
}

TEST_F(EffectsTest, aCurveIsLinearBetweenKeysAndFlatOutside) {
    // The two keys at 3 make a jump, and their given order counts: the curve climbs towards 30
    // from the left but has the value -5 at 3 itself. Between 1 and 3 it rises by 10 per unit, so
    // 2.5 gives 25.
    const Curve curve({{1, 10}, {0, 0}, {3, 30}, {3, -5}, {4, 0}}); // given out of order on purpose
    struct Case {
        float t;
        float value;
    };
    const Case cases[] = {
        {-1, 0}, {0, 0}, {0.5f, 5}, {1, 10}, {2, 20}, {2.5f, 25}, {3, -5}, {3.5f, -2.5f}, {4, 0}, {100, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(curve.evaluate(c.t), c.value, 1e-5f) << "t = " << c.t;
    }
    EXPECT_FLOAT_EQ(Curve::constant(7).evaluate(-3), 7);
    EXPECT_FLOAT_EQ(Curve::constant(7).evaluate(12), 7);
    // A curve without keys gives 0.
    EXPECT_FLOAT_EQ(Curve().evaluate(1), 0);
}

TEST_F(EffectsTest, aCurveIsReadAsKeysOrAConstantAndCopiedWithItsObject) {
    addScene("S", R"({"objects": [
        {"name": "Windmill", "components": [{"type": "Spinner", "speed": [[0, 0], [2, 90]]}]},
        {"name": "Fan", "components": [{"type": "Spinner", "speed": 45}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    // Time 1 lies halfway between the keys at 0 and 2, hence half of 90; time 5 is past the last
    // key and keeps its value.
    EXPECT_FLOAT_EQ(component<Spinner>("Windmill").speed.evaluate(1), 45);
    EXPECT_FLOAT_EQ(component<Spinner>("Windmill").speed.evaluate(5), 90);
    EXPECT_FLOAT_EQ(component<Spinner>("Fan").speed.evaluate(5), 45);
    SceneObject& copy = engine.instantiate(object("Windmill"));
    EXPECT_EQ(copy.getComponent<Spinner>()->speed.keys(), component<Spinner>("Windmill").speed.keys());

    const std::string where = R"(Bad.json: object "A": component "Spinner": field "speed": )";
    // Keys built in code may come in any order, but in JSON they must not go back: time 0 after
    // time 1 is refused at key #1, counting from 0.
    expectLoadFails(R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": [[1, 0], [0, 1]]}]}]})",
                    where + "curve key #1 goes back in time");
    expectLoadFails(R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": [[0]]}]}]})",
                    where + "curve key #0 should be [time, value] of numbers");
    expectLoadFails(R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": "fast"}]}]})",
                    where + "expected a curve [[time, value], ...] or a number, got a string");
    // An empty list is an error in JSON, although a curve made in code may have no keys.
    expectLoadFails(R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": []}]}]})",
                    where + "expected a curve");
}

TEST_F(EffectsTest, materialsComeFromFilesOrTheSceneAndCodeCanSwapThem) {
    // This file gives no name, while the next one gives a name unlike its file name, so the checks
    // below show which of the two is used.
    writeFile(dir() / "materials" / "skin.json", R"({"color": [0.9, 0.7, 0.6]})");
    writeFile(dir() / "materials" / "brick.json", R"({"name": "Old brick", "color": [0.5, 0.2, 0.1, 1]})");
    engine.assets().setRoot(dir());
    // sharedMaterial appears here as a file name, as an inline object and not at all; in the last
    // case the renderer's own color is drawn.
    addScene("S", R"({"objects": [
        {"name": "Mother", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Mother", "sharedMaterial": "skin"}]},
        {"name": "Shop", "components": [{"type": "MeshRenderer", "shape": "box", "sharedMaterial": "brick"}]},
        {"name": "Ball", "components": [{"type": "MeshRenderer", "shape": "sphere", "color": [1, 0, 0],
            "sharedMaterial": {"name": "Shiny", "color": [0, 0, 1]}}]},
        {"name": "Post", "components": [{"type": "MeshRenderer", "shape": "cylinder", "color": [0, 1, 0]}]},
        {"name": "Star", "components": [{"type": "SpriteRenderer", "sprite": "star", "color": [1, 1, 0, 0.5]}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];

    auto& mother = component<SkinnedMeshRenderer>("Mother");
    EXPECT_EQ(mother.mesh, "Mother");
    EXPECT_EQ(mother.sharedMaterial.name(), "skin");
    EXPECT_EQ(mother.sharedMaterial->name, "skin") << "a file without a name is named after the file";
    EXPECT_EQ(mother.sharedMaterial->color, (Color{0.9f, 0.7f, 0.6f, 1}));
    EXPECT_EQ(component<MeshRenderer>("Shop").sharedMaterial->name, "Old brick");
    EXPECT_EQ(component<MeshRenderer>("Shop").drawColor(), (Color{0.5f, 0.2f, 0.1f, 1}));
    EXPECT_EQ(component<MeshRenderer>("Ball").shape, MeshShape::Sphere);
    EXPECT_EQ(component<MeshRenderer>("Ball").drawColor(), (Color{0, 0, 1, 1})) << "the material's colour wins";
    EXPECT_EQ(component<MeshRenderer>("Post").drawColor(), (Color{0, 1, 0, 1}));

    // Changes which material this renderer refers to, not the contents of the one it referred to
    // before.
    mother.sharedMaterial = Material::make("Highlight", {1, 1, 0, 1});
    EXPECT_EQ(mother.sharedMaterial->name, "Highlight");
    EXPECT_EQ(mother.sharedMaterial->color, (Color{1, 1, 0, 1}));
    mother.sharedMaterial = engine.assets().find<Material>("skin");
    EXPECT_EQ(mother.sharedMaterial->color, (Color{0.9f, 0.7f, 0.6f, 1}))
        << "the file's material is shared, not changed";

    auto& star = component<SpriteRenderer>("Star");
    EXPECT_EQ(star.sprite, "star");
    EXPECT_EQ(star.color, (Color{1, 1, 0, 0.5f}));
    // The sprite's colour is a member of the component, so one channel can be changed in place.
    star.color.a = 1;
    EXPECT_EQ(star.color, (Color{1, 1, 0, 1}));
}

TEST_F(EffectsTest, aBadMaterialOrShapeFailsTheLoadNamingTheField) {
    // Cut off inside the array so that the JSON parser itself fails. The next file is valid JSON
    // and fails only because of its unknown key.
    writeFile(dir() / "materials" / "broken.json", R"({"color": [1, 0, )");
    writeFile(dir() / "materials" / "typo.json", R"({"colour": [1, 0, 0]})");
    engine.assets().setRoot(dir());
    // Stops before the field name, so that each case can add its own field and reason.
    const std::string mesh = R"(Bad.json: object "A": component "MeshRenderer": field )";
    expectLoadFails(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "shape": "cube"}]}]})",
                    mesh + R"("shape": "cube" is not a value of MeshShape)");
    expectLoadFails(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "sharedMaterial": "nope"}]}]})",
        mesh + R"("sharedMaterial": no material "nope")");
    expectLoadFails(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer",
                        "sharedMaterial": {"colour": [1, 0, 0]}}]}]})",
                    mesh + R"("sharedMaterial": unknown material key "colour")");
    // The expected text ends where the parser's message begins, so the parser's further wording
    // does not matter here.
    expectLoadFails(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "sharedMaterial": "broken"}]}]})",
        mesh + R"("sharedMaterial": )" + (dir() / "materials" / "broken.json").string() +
            ": [json.exception.parse_error");
    // With the fault inside a material file, the error gives that file's path after the field; the
    // inline material above has no path to give.
    expectLoadFails(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "sharedMaterial": "typo"}]}]})",
        mesh + R"("sharedMaterial": )" + (dir() / "materials" / "typo.json").string() +
            R"(: unknown material key "colour")");
}

} // namespace
} // namespace errands::testing
