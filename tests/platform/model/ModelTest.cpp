/*
 * Follows model files from bytes on disk to a running scene. A small glTF file is built in memory,
 * written under a temporary asset root, loaded through a scene's JSON, and judged by the objects,
 * components and errors that come out. Several tests change the builder's JSON or raw bytes before
 * writing, so they depend on the order in which it adds nodes, accessors and buffer views. The
 * file has to be on disk before the scene loads, and frames have to run before an animated pose is
 * read.
 */
#include "support/EngineFixture.h"
#include "support/GlbWriter.h"
#include "support/TempDir.h"

#include "platform/animation/Animator.h"
#include "platform/graphics/Renderers.h"
#include "platform/model/ModelRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

using nlohmann::json;

// A textured cube (node "Cube" at 1, 2, 3) and a two-joint skin ("Rig/Bone/Tip" with the skinned "Body") whose
// clip "Bend" turns Tip from 0 to 90 degrees about z in one second (linear) and lifts Bone by 0.5 at 0.5 s (step).
GlbWriter riggedModel() {
    GlbWriter w;
    std::vector<float> pos, nrm, uv;
    std::vector<std::uint16_t> idx;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            // The number of vertices so far, taken before this face's four are added, so that
            // corners 0 to 3 of the quad can be shifted to this face. The second face starts at 4.
            const auto base = static_cast<std::uint16_t>(pos.size() / 3);
            // Bit 0 of k picks the side along the next axis and bit 1 along the one after, which
            // visits the four corners. Faces share no corners because each needs its own normal: 6
            // x 4 = 24 vertices and 36 indices, or 12 triangles.
            for (int k = 0; k < 4; ++k) {
                float p[3];
                p[axis] = 0.5f * static_cast<float>(side);
                p[(axis + 1) % 3] = (k & 1) ? 0.5f : -0.5f;
                p[(axis + 2) % 3] = (k & 2) ? 0.5f : -0.5f;
                pos.insert(pos.end(), p, p + 3);
                float n[3] = {0, 0, 0};
                n[axis] = static_cast<float>(side);
                nrm.insert(nrm.end(), n, n + 3);
                uv.push_back((k & 1) ? 1.0f : 0.0f);
                uv.push_back((k & 2) ? 1.0f : 0.0f);
            }
            const std::uint16_t quad[6] = {0, 1, 3, 0, 3, 2};
            for (auto q : quad) {
                idx.push_back(static_cast<std::uint16_t>(base + q));
            }
        }
    }
    // The order of these calls is part of the fixture, since the bad-input cases pick data by
    // number: accessor 0 is the positions (24 x 12 = 288 bytes), buffer view 3 the cube's indices,
    // 4 the image and 7 the strip's joints.
    const int cubePos = w.floats(pos, "VEC3", 3);
    const int cubeNrm = w.floats(nrm, "VEC3", 3);
    const int cubeUv = w.floats(uv, "VEC2", 2);
    const int cubeIdx = w.indices(idx);
    // Four opaque red pixels. The first test reads the sampler back as nearest magnification,
    // mipmaps, clamping in s and repeating in t; the two wraps differ so that a swap would show.
    const int tex = w.texture(
        2, 2, std::vector<std::uint8_t>(16, 0) = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255},
        {{"magFilter", 9728}, {"minFilter", 9987}, {"wrapS", 33071}, {"wrapT", 10497}});
    w.gltf["materials"] = json::array(
        {{{"name", "Red"},
          {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.25, 1}}, {"baseColorTexture", {{"index", tex}}}}},
          {"emissiveFactor", {0.1, 0.2, 0.3}},
          {"alphaMode", "MASK"},
          {"alphaCutoff", 0.3},
          {"doubleSided", true}}});
    // The skinned strip: two vertices on each joint.
    const int bodyPos = w.floats({-0.1f, 0, 0, 0.1f, 0, 0, -0.1f, 2, 0, 0.1f, 2, 0}, "VEC3", 3);
    const int bodyIdx = w.indices({0, 1, 2, 1, 3, 2});
    // The second vertex names joint 9 with no weight on it: harmless, not a fault.
    const int joints =
        w.accessor(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 9, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 5121, "VEC4", 4);
    const int weights = w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    // One matrix per skin joint, in the skin's order and stored by columns. Bone rests at the
    // origin, so its inverse is the identity; Tip rests one up, so its inverse moves by -1 in y.
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const int ibmAcc = w.floats(ibm, "MAT4", 16);
    w.gltf["meshes"] =
        json::array({{{"name", "CubeMesh"},
                      {"primitives",
                       {{{"attributes", {{"POSITION", cubePos}, {"NORMAL", cubeNrm}, {"TEXCOORD_0", cubeUv}}},
                         {"indices", cubeIdx},
                         {"material", 0}}}}},
                     {{"name", "BodyMesh"},
                      {"primitives",
                       {{{"attributes", {{"POSITION", bodyPos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}},
                         {"indices", bodyIdx}}}}}});
    // A node's place in this array is its number, used by children, skin joints, channels and the
    // tests: Cube 0, Rig 1, Bone 2, Tip 3, Body 4. Tests append new nodes so that these numbers
    // hold.
    w.gltf["nodes"] = json::array({{{"name", "Cube"}, {"mesh", 0}, {"translation", {1, 2, 3}}},
                                   {{"name", "Rig"}, {"children", {2, 4}}},
                                   {{"name", "Bone"}, {"children", {3}}},
                                   {{"name", "Tip"}, {"translation", {0, 1, 0}}},
                                   {{"name", "Body"}, {"mesh", 1}, {"skin", 0}}});
    // Vertices name joints by their place in this list, not by node: joint 0 is Bone (node 2) and
    // joint 1 is Tip (node 3).
    w.gltf["skins"] = json::array({{{"joints", {2, 3}}, {"inverseBindMatrices", ibmAcc}}});
    w.gltf["scenes"] = json::array({{{"nodes", {0, 1}}}});
    w.gltf["scene"] = 0;
    // A quarter turn about z is the quaternion (0, 0, sin 45, cos 45) in x, y, z, w order, in
    // degrees; the two are equal, so one value serves for both.
    const float s = std::sin(std::numbers::pi_v<float> / 4);
    const int times = w.floats({0, 1}, "SCALAR", 1);
    const int turns = w.floats({0, 0, 0, 1, 0, 0, s, s}, "VEC4", 4);
    // The lift's keys end at 0.5 s while the turn's run to 1 s, so the clip's duration has to come
    // from the longer track.
    const int stepTimes = w.floats({0, 0.5f}, "SCALAR", 1);
    const int lifts = w.floats({0, 0, 0, 0, 0.5f, 0}, "VEC3", 3);
    w.gltf["animations"] = json::array({{{"name", "Bend"},
                                         {"samplers",
                                          {{{"input", times}, {"output", turns}},
                                           {{"input", stepTimes}, {"output", lifts}, {"interpolation", "STEP"}}}},
                                         {"channels",
                                          {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}},
                                           {{"sampler", 1}, {"target", {{"node", 2}, {"path", "translation"}}}}}}}});
    return w;
}

// Points the engine's assets at a temporary folder that starts without a model. A test writes
// models/test/Rig.glb there before it loads a scene naming it, unless the missing file is the
// point.
class ModelTest : public EngineFixture {
protected:
    ModelTest() { engine.assets().setRoot(dir.path()); }

    // extra is pasted into the object right after its model, so it has to begin with a comma and
    // hold whole JSON members. Thing stands at x = 5 so that local and world positions differ in
    // the checks.
    void loadThing(const std::string& extra = "") {
        addScene("S",
                 R"({"objects": [{"name": "Thing", "position": [5, 0, 0], "model": "test/Rig.glb")" + extra + "}]}");
        loadNow("S");
    }

    TempDir dir;
};

TEST_F(ModelTest, NodeTreeTransformsMaterialsAndTexturesComeFromTheFile) {
    riggedModel().write(dir.path() / "models/test/Rig.glb");
    loadThing();
    ASSERT_TRUE(errors().empty()) << errors()[0];
    // glTF's x is mirrored into the engine's left-handed axes.
    EXPECT_TRUE(nearlyEqual(object("Thing/Cube").localPosition(), {-1, 2, 3}));
    EXPECT_TRUE(nearlyEqual(object("Thing/Cube").position(), {4, 2, 3}));
    EXPECT_TRUE(nearlyEqual(object("Thing/Rig/Bone/Tip").localPosition(), {0, 1, 0}));
    EXPECT_EQ(object("Thing/Rig").childCount(), 2);
    EXPECT_EQ(object("Thing/Rig/Body").getComponent<ModelNode>()->node, 4);

    const ModelRenderer& r = component<ModelRenderer>("Thing");
    ASSERT_TRUE(r.asset());
    const Model& m = *r.asset();
    EXPECT_EQ(m.triangleCount(), 14u);
    EXPECT_EQ(r.drawnNodes().size(), 2u);
    ASSERT_EQ(m.materials.size(), 1u);
    const Model::Material& mat = m.materials[0];
    EXPECT_EQ(mat.name, "Red");
    EXPECT_EQ(mat.baseColor, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_TRUE(nearlyEqual(mat.emissive, {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(mat.alphaMode, Model::AlphaMode::Mask);
    EXPECT_FLOAT_EQ(mat.alphaCutoff, 0.3f);
    EXPECT_TRUE(mat.doubleSided);
    ASSERT_EQ(mat.baseTexture, 0);
    const Model::Texture& t = m.textures[0];
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ((std::vector<std::uint8_t>(t.rgba.begin(), t.rgba.begin() + 4)),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(t.wrapS, Model::Wrap::Clamp);
    EXPECT_EQ(t.wrapT, Model::Wrap::Repeat);
    EXPECT_EQ(t.magFilter, Model::Filter::Nearest);
    EXPECT_TRUE(t.mipmaps);
    const Model::Primitive& cube = m.meshes[0].primitives[0];
    EXPECT_TRUE(nearlyEqual(cube.boundsMin, {-0.5f, -0.5f, -0.5f}));
    EXPECT_TRUE(nearlyEqual(cube.boundsMax, {0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(cube.skinned);
    EXPECT_TRUE(m.meshes[1].primitives[0].skinned);
    ASSERT_NE(m.findClip("Bend"), nullptr);
    EXPECT_FLOAT_EQ(m.findClip("Bend")->clip->duration, 1.0f);
}

TEST_F(ModelTest, AnAnimatorStatePlaysTheModelsClipAndTheJointMatricesFollow) {
    riggedModel().write(dir.path() / "models/test/Rig.glb");
    loadThing(R"(, "components": [{"type": "Animator", "controller":
        {"states": [{"name": "Bend", "clip": "test/Rig.glb#Bend"}]}}])");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    frames(24); // 0.4 s into the clip
    // At 0.4 s the turn has run 0.4 x 90 = 36 degrees.
    SceneObject& tip = object("Thing/Rig/Bone/Tip");
    // In the mirror the turn about z goes the other way.
    EXPECT_TRUE(nearlyEqual(tip.localRotation(), Quat::angleAxis(-36, {0, 0, 1}), 0.2f)) << tip.localEulerAngles().z;
    EXPECT_TRUE(nearlyEqual(object("Thing/Rig/Bone").localPosition(), {0, 0, 0})); // step: not yet

    // The vertex at (0, 2, 0), bound to Tip, turns with it about Tip's origin (0, 1, 0), then moves with Thing.
    std::vector<Matrix4> joints;
    component<ModelNode>("Thing/Rig/Body").jointMatrices(joints);
    ASSERT_EQ(joints.size(), 2u);
    // In numbers: the inverse bind takes (0, 2, 0) to (0, 1, 0), the turn takes that to (sin 36,
    // cos 36) = (0.588, 0.809), and Tip's height and Thing's x give (5.588, 1.809, 0). The
    // matrices therefore already include Thing's place in the world.
    const float a = 36 * std::numbers::pi_v<float> / 180;
    EXPECT_TRUE(nearlyEqual(joints[1].transformPoint({0, 2, 0}), {5 + std::sin(a), 1 + std::cos(a), 0}, 0.01f));
    EXPECT_TRUE(nearlyEqual(joints[0].transformPoint({0.1f, 0, 0}), {5.1f, 0, 0}, 1e-3f));
    const auto& body = component<ModelNode>("Thing/Rig/Body").mesh()->primitives[0].vertices;
    EXPECT_EQ(body[2].joints[0], 1);
    EXPECT_EQ(body[1].joints[1], 0);            // the weightless joint 9, pointed at the first
    EXPECT_FLOAT_EQ(body[0].position[0], 0.1f); // glTF's -0.1

    // 24 + 21 frames are 45 sixtieths of a second. That is past the step key at 0.5 s, so the
    // whole lift is there at once, while the turn stands at 0.75 x 90 = 67.5 degrees.
    frames(21); // 0.75 s
    EXPECT_TRUE(nearlyEqual(object("Thing/Rig/Bone").localPosition(), {0, 0.5f, 0}));
    EXPECT_TRUE(nearlyEqual(tip.localRotation(), Quat::angleAxis(-67.5f, {0, 0, 1}), 0.2f));
    component<ModelNode>("Thing/Rig/Body").jointMatrices(joints);
    EXPECT_TRUE(nearlyEqual(joints[0].transformPoint({0, 0, 0}), {5, 0.5f, 0}, 1e-3f));
}

// The tree is made when the component starts, hence the frame run ahead of the checks. Hand and
// Bad share a scene to show that a failed model costs one error and its own placeholder while the
// other object is still built.
TEST_F(ModelTest, AModelRendererWrittenAsAComponentMakesItsTreeWhenItStarts) {
    riggedModel().write(dir.path() / "models/test/Rig.glb");
    addScene("S", R"({"objects": [{"name": "Hand", "components": [{"type": "ModelRenderer", "model": "test/Rig.glb"}]},
                                  {"name": "Bad", "components": [{"type": "ModelRenderer", "model": "test/None.glb"}]}]})");
    loadNow("S");
    frames(1);
    EXPECT_TRUE(nearlyEqual(object("Hand/Cube").position(), {-1, 2, 3}));
    EXPECT_EQ(component<ModelRenderer>("Hand").drawnNodes().size(), 2u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("ModelRenderer on \"Bad\": no model \"test/None.glb\" (looked for "), std::string::npos)
        << errors()[0];
    // The placeholder for a model that fails to load is a magenta MeshRenderer on the object
    // itself.
    EXPECT_EQ(component<MeshRenderer>("Bad").color, (Color{1, 0, 1, 1}));
}

// A person's model is dressed from scene data: its materials named for a figure's parts take the colours of the
// SkinnedMeshRenderer on the model's object or above it (given as the screen's colours, drawn as linear factors),
// and swapping the renderer's material (the clothes shop) recolours it; other materials keep their own.
TEST_F(ModelTest, MaterialsNamedForAFiguresPartsWearTheColoursOfItsRenderer) {
    // The three added materials take numbers 1, 2 and 3 behind Red at 0. No primitive uses them,
    // so their colours are asked for by number. "Outfit" and "hair" differ in their first letter's
    // case, and both have to match.
    GlbWriter w = riggedModel();
    w.gltf["materials"].push_back(
        {{"name", "Outfit"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.1, 0.2, 0.3, 1}}}}});
    w.gltf["materials"].push_back(
        {{"name", "hair"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.4, 0.3, 0.2, 1}}}}});
    w.gltf["materials"].push_back(
        {{"name", "Skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.9, 0.7, 0.6, 1}}}}});
    w.write(dir.path() / "models/test/Rig.glb");
    addScene("S", R"({"objects": [
        {"name": "Plain", "model": "test/Rig.glb"},
        {"name": "Dressed", "model": "test/Rig.glb",
         "components": [{"type": "SkinnedMeshRenderer", "sharedMaterial": {"color": [0.5, 0.25, 1]}, "hair": [1, 0, 0]}]},
        {"name": "Person", "components": [{"type": "SkinnedMeshRenderer", "sharedMaterial": {"color": [0, 1, 0]}}],
         "children": [{"name": "Figure", "model": "test/Rig.glb"}]},
        {"name": "Party Dress", "components": [{"type": "SkinnedMeshRenderer", "sharedMaterial": {"color": [1, 1, 0.5]}}]}]})");
    loadNow("S");
    frames(1);
    ASSERT_TRUE(errors().empty()) << errors().front();
    // Turns a screen colour into linear factors by the power 2.2: 0.5 becomes about 0.218 and 0.25
    // about 0.047, while 0 and 1 stay as they are. Colours from the model file are linear already
    // and are compared unchanged.
    auto linear = [](float r, float g, float b) {
        return Color{std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f), 1};
    };
    const Color red = component<ModelRenderer>("Plain").materialColor(0);
    struct Case {
        const char* object;
        int material;
        Color expected;
    };
    const Case cases[] = {
        {"Plain", 1, {0.1f, 0.2f, 0.3f, 1}},    // no renderer: the model's own
        {"Plain", 0, red},                      // not a part
        {"Dressed", 1, linear(0.5f, 0.25f, 1)}, // the outfit is the renderer's material
        {"Dressed", 2, linear(1, 0, 0)},        // hair given
        {"Dressed", 3, {0.9f, 0.7f, 0.6f, 1}},  // skin not given: the model's own
        {"Dressed", 0, red},
        {"Person/Figure", 1, linear(0, 1, 0)}, // dressed from above
        {"Dressed", 7, {1, 1, 1, 1}},          // no such material
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " material " + std::to_string(c.material));
        const Color got = component<ModelRenderer>(c.object).materialColor(c.material);
        EXPECT_NEAR(got.r, c.expected.r, 1e-4f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-4f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-4f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-4f);
    }
    EXPECT_NEAR(red.r, 1.0f, 1e-4f);
    // Another outfit put on, as the clothes shop does.
    component<SkinnedMeshRenderer>("Dressed").sharedMaterial =
        component<SkinnedMeshRenderer>("Party Dress").sharedMaterial;
    // No frame runs between the swap and this read, so the colour has to come from the renderer's
    // present material and not from one kept at the start.
    const Color now = component<ModelRenderer>("Dressed").materialColor(1);
    EXPECT_NEAR(now.b, std::pow(0.5f, 2.2f), 1e-4f);
    EXPECT_NEAR(now.g, 1.0f, 1e-4f);
}

TEST_F(ModelTest, NodeNamesAreAddressablePathsAndColliderNodesBecomeBoxes) {
    GlbWriter w = riggedModel();
    // The "-col" ending makes a node a collision box instead of something drawn, even though it
    // has a mesh. A slash separates names in object paths, so the one inside the next node's name
    // is turned into an underscore.
    w.gltf["nodes"][0]["name"] = "Shelf-col";
    w.gltf["nodes"][2]["name"] = "Bo/ne";
    w.write(dir.path() / "models/test/Rig.glb");
    addScene("S", R"({"objects": [{"name": "Thing", "model": "test/Rig.glb"},
        {"name": "Follower", "components": [{"type": "JointAttachment", "joint": "Tip"}]},
        {"name": "Ref", "components": [{"type": "Animator", "controller": {"states": [{"name": "A"}]}}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    EXPECT_TRUE(engine.findPath("Thing/Rig/Bo_ne/Tip"));
    EXPECT_EQ(component<ModelRenderer>("Thing").drawnNodes().size(), 1u); // the collider node is not drawn
    EXPECT_TRUE(object("Thing/Shelf-col").findComponent(*TypeRegistry::global().find("BoxCollider")));
}

TEST_F(ModelTest, StandInNodesAreFoundByNameInOrderAndAreNotDrawnOfTheirOwn) {
    // Cube's stand-ins: .lod1 below it, .lod2 elsewhere in the tree; .lod4 comes after a gap and .lod3 of Body has
    // no mesh, so both stay ordinary nodes. The skinned Body's stand-in is skinned too.
    GlbWriter w = riggedModel();
    auto& nodes = w.gltf["nodes"];
    // The numbers point ahead to the nodes pushed below. Each added node gets exactly one parent,
    // since a second one is a load error.
    nodes[0]["children"] = {5};
    nodes[1]["children"] = {2, 4, 6, 7, 8, 9};
    nodes.push_back({{"name", "Cube.lod1"}, {"mesh", 0}});              // 5
    nodes.push_back({{"name", "Cube.lod2"}, {"mesh", 0}});              // 6
    nodes.push_back({{"name", "Cube.lod4"}, {"mesh", 0}});              // 7
    nodes.push_back({{"name", "Body.lod1"}, {"mesh", 1}, {"skin", 0}}); // 8
    nodes.push_back({{"name", "Body.lod2"}});                           // 9
    w.write(dir.path() / "models/test/Rig.glb");
    loadThing();
    ASSERT_TRUE(errors().empty()) << errors()[0];
    const ModelRenderer& r = component<ModelRenderer>("Thing");
    const Model& m = *r.asset();
    // The list follows the suffix numbers and stops at the first one missing: .lod1 and .lod2 are
    // found, .lod3 is not, so node 7 with its .lod4 is not reached.
    EXPECT_EQ(m.nodes[0].lods, (std::vector<int>{5, 6}));
    EXPECT_EQ(m.nodes[4].lods, (std::vector<int>{8}));
    EXPECT_EQ(m.nodes[6].lodOf, 0);
    EXPECT_EQ(m.nodes[7].lodOf, -1);
    // Full detail only: the cube, the strip and the ordinary Cube.lod4.
    EXPECT_EQ(m.triangleCount(), 12u + 2u + 12u);
    std::vector<std::string> drawn;
    for (const ModelNode* n : r.drawnNodes()) {
        drawn.push_back(n->object().name());
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"Body", "Cube", "Cube.lod4"}));
    const ModelNode& cube = component<ModelNode>("Thing/Cube");
    ASSERT_EQ(cube.standIns().size(), 2u);
    EXPECT_EQ(&cube.standIns()[0]->object(), &object("Thing/Cube/Cube.lod1"));
    EXPECT_EQ(&cube.standIns()[1]->object(), &object("Thing/Rig/Cube.lod2"));
    const ModelNode& body = component<ModelNode>("Thing/Rig/Body");
    ASSERT_EQ(body.standIns().size(), 1u);
    EXPECT_TRUE(body.standIns()[0]->skinned());
}

// One broken input and the text its error has to contain. bytes is called when the case runs, so
// setting up the table builds no model.
struct BadCase {
    const char* name;
    std::function<std::string()> bytes; // empty: no file at all
    const char* fault;
};

// Breaks one thing in a fresh, otherwise good model, so that the error can be put down to that
// change.
std::string withModel(const std::function<void(GlbWriter&)>& change) {
    GlbWriter w = riggedModel();
    change(w);
    return w.bytes();
}

// The faults are matched as parts of the message. The truncated file's fault gives just the file
// name, which leaves the wording of the rest open.
const BadCase kBadCases[] = {
    {"missing file", nullptr, "test/Rig.glb: no such file (looked for "},
    {"wrong magic", [] { return "GLTF" + riggedModel().bytes().substr(4); },
     "test/Rig.glb: not a binary glTF file (it does not start with \"glTF\")"},
    {"empty file", [] { return std::string(); }, "test/Rig.glb: not a binary glTF file"},
    {"truncated file", [] { return riggedModel().bytes().substr(0, 40); }, "test/Rig.glb: "},
    {"buffer shorter than its accessor",
     [] { return withModel([](GlbWriter& w) { w.gltf["accessors"][0]["count"] = 1000; }); },
     "test/Rig.glb: mesh 0 \"CubeMesh\" primitive 0 POSITION (accessor 0): 1,000 elements need 12,000 bytes but its "
     "buffer view holds 288"},
    {"index past the vertex count",
     [] {
         return withModel([](GlbWriter& w) {
             std::uint16_t bad = 99;
             // Four bytes in is the third 16-bit index, hence "at 2" in the message; 99 is past
             // the last vertex, 23. memcpy writes the value without needing an aligned address.
             std::memcpy(w.bin.data() + w.gltf["bufferViews"][3]["byteOffset"].get<std::size_t>() + 4, &bad, 2);
         });
     },
     "test/Rig.glb: mesh 0 \"CubeMesh\" primitive 0 indices (accessor 3): index 99 (at 2) is past the 24 vertices"},
    {"joint past the skin",
     [] {
         // Each vertex has four joint bytes, so byte 12 is the first joint of the last vertex. It
         // carries full weight, which makes it an error where the weightless 9 is not.
         return withModel(
             [](GlbWriter& w) { w.bin[w.gltf["bufferViews"][7]["byteOffset"].get<std::size_t>() + 12] = 5; });
     },
     "test/Rig.glb: mesh 1 on node 4: joint 5 is past skin 0's 2 joints"},
    {"joint past the skin at 65,535",
     [] {
         return withModel([](GlbWriter& w) {
             // JOINTS_0 as unsigned shorts, the first vertex on joint 65535.
             std::vector<std::uint16_t> joints(16, 0);
             // The largest 16-bit value: a check that added one in 16 bits would wrap to 0 and
             // take it as in range.
             joints[0] = 65535;
             w.gltf["meshes"][1]["primitives"][0]["attributes"]["JOINTS_0"] = w.accessor(joints, 5123, "VEC4", 4);
         });
     },
     "test/Rig.glb: mesh 1 on node 4: joint 65535 is past skin 0's 2 joints"},
    {"texture that does not decode",
     [] {
         return withModel([](GlbWriter& w) {
             const auto at = w.gltf["bufferViews"][4]["byteOffset"].get<std::size_t>();
             // Overwrites the start of the image so that its format cannot be recognised. The view
             // keeps its size, so it is the decoding that fails.
             std::memset(w.bin.data() + at, 'x', 8);
         });
     },
     "test/Rig.glb: image 0 does not decode"},
    {"node cycle", [] { return withModel([](GlbWriter& w) { w.gltf["nodes"][3]["children"] = {1}; }); },
     "test/Rig.glb: node 1 is in a cycle of nodes"},
    {"node with two parents", [] { return withModel([](GlbWriter& w) { w.gltf["nodes"][0]["children"] = {3}; }); },
     "test/Rig.glb: node 3 has two parents (nodes 0 and 2)"},
    {"node cycle off the scene",
     [] {
         // These two nodes are each other's child and hang from no scene root, so a walk down from
         // the roots would not meet the cycle.
         return withModel([](GlbWriter& w) {
             w.gltf["nodes"].push_back({{"name", "A"}, {"children", {6}}});
             w.gltf["nodes"].push_back({{"name", "B"}, {"children", {5}}});
         });
     },
     "test/Rig.glb: node 5 is in a cycle of nodes"},
    {"node that is its own child", [] { return withModel([](GlbWriter& w) { w.gltf["nodes"][0]["children"] = {0}; }); },
     "test/Rig.glb: node 0 is its own child (a node cycle)"},
    {"too many joints",
     [] {
         return withModel([](GlbWriter& w) {
             // Two joints are there already, so 64 more give 66. Repeating node 0 is enough to
             // pass the limit on the count.
             for (int i = 0; i < 64; ++i) {
                 w.gltf["skins"][0]["joints"].push_back(0);
             }
         });
     },
     "test/Rig.glb: 66 joints in skin 0 (at most 64)"},
    {"too many nodes",
     [] {
         return withModel([](GlbWriter& w) {
             // 5 + 5,000 = 5,005. The added nodes are outside the scene, which shows that the
             // limit counts the nodes in the file.
             for (int i = 0; i < 5000; ++i) {
                 w.gltf["nodes"].push_back({{"name", "n"}});
             }
         });
     },
     "test/Rig.glb: 5,005 nodes (at most 4,096)"},
    {"accessor that does not exist",
     [] { return withModel([](GlbWriter& w) { w.gltf["meshes"][0]["primitives"][0]["indices"] = 77; }); },
     "test/Rig.glb: primitive indices accessor out of bounds"},
};

TEST_F(ModelTest, EachBadInputGivesOneErrorLineAndAPlaceholderAndTheSceneRuns) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        // With a folder for each case, no file from an earlier one can be found, and the
        // missing-file case simply writes nothing.
        TempDir caseDir;
        engine.assets().setRoot(caseDir.path());
        if (c.bytes) {
            std::filesystem::create_directories(caseDir.path() / "models/test");
            std::ofstream(caseDir.path() / "models/test/Rig.glb", std::ios::binary) << c.bytes();
        }
        // Exactly one error is expected below, so those of the earlier cases have to go first.
        log.clear();
        // After the failure the Animator has no model to move, and it must not add an error of its
        // own. Its state names no clip, which is allowed.
        loadThing(R"(, "components": [{"type": "Animator", "controller": {"states": [{"name": "A"}]}}])");
        frames(2);
        ASSERT_EQ(errors().size(), 1u) << (errors().empty() ? "" : errors()[1]);
        EXPECT_NE(errors()[0].find("S.json: object \"Thing\": "), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find(c.fault), std::string::npos) << errors()[0];
        const MeshRenderer* box = object("Thing").getComponent<MeshRenderer>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->color, (Color{1, 0, 1, 1}));
        EXPECT_EQ(object("Thing").childCount(), 0);
    }
}

TEST_F(ModelTest, AClipThatTheModelDoesNotHaveFailsTheSceneNamingTheClipsItHas) {
    riggedModel().write(dir.path() / "models/test/Rig.glb");
    loadThing(
        R"(, "components": [{"type": "Animator", "controller": {"states": [{"name": "A", "clip": "test/Rig.glb#Walk"}]}}])");
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors()[0].find("test/Rig.glb: no clip \"Walk\" (it has \"Bend\")"), std::string::npos) << errors()[0];
}

TEST_F(ModelTest, TheSameFileIsParsedOnceForEveryObjectAndEveryBuild) {
    riggedModel().write(dir.path() / "models/test/Rig.glb");
    addScene("S", R"({"objects": [{"name": "A", "model": "test/Rig.glb"}, {"name": "B", "model": "test/Rig.glb"}]})");
    loadNow("S");
    // The address is what is compared, since two parses of the same file would give equal contents
    // and hide the second reading.
    const Model* first = component<ModelRenderer>("A").asset().get();
    EXPECT_EQ(component<ModelRenderer>("B").asset().get(), first);
    loadNow("S");
    EXPECT_EQ(component<ModelRenderer>("A").asset().get(), first);
    // A changed file is read again.
    GlbWriter w = riggedModel();
    w.gltf["nodes"][0]["translation"] = {0, 7, 0};
    w.write(dir.path() / "models/test/Rig.glb");
    std::string error;
    // A still holds the first model while this one loads, so the new one cannot land at the same
    // address and spoil the comparison.
    auto fresh = Model::load(dir.path(), "test/Rig.glb", error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_NE(fresh.get(), first);
    EXPECT_FLOAT_EQ(fresh->nodes[0].translation.y, 7);
}

} // namespace
} // namespace errands::testing
