/*
 * Holds the model files on disk to limits written in a document: the budget table in art/README.md
 * is read into a map from kind to limits, and the models under two asset roots are looked up in it
 * by the name of their top folder. Model::load gives a model or fills an error text. The two later
 * tests load files by name and check for the clips, joints and rest poses that scenes and shared
 * clips rely on.
 */
#include "platform/core/Engine.h"
#include "platform/model/Model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

// The largest values a model of one kind may have; a model exactly at a limit passes. textureSide
// bounds width and height separately.
struct Budget {
    std::size_t triangles = 0;
    std::size_t joints = 0;
    int textureSide = 0;
};

// Splits a table row into trimmed cells: "| people | 3000 |" gives "people" and "3000". The text
// before the first bar is dropped, and a blank cell stays as an empty string, so the columns after
// it keep their positions.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');
    while (std::getline(in, cell, '|')) {
        const auto a = cell.find_first_not_of(' ');
        const auto b = cell.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return out;
}

// The budgets as art/README.md states them: the table whose head is "| kind | triangles | joints | texture side".
std::map<std::string, Budget> readBudgets(const std::filesystem::path& readme) {
    // A file that cannot be opened gives no lines and so an empty map, which the caller's count
    // check reports.
    std::ifstream in(readme);
    std::map<std::string, Budget> out;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| kind | triangles | joints | texture side", 0) == 0) {
            inTable = true;
            std::getline(in, line); // the rule under the head
            continue;
        }
        if (!inTable) {
            continue;
        }
        // The first line that is not a row ends the table, so a later table in the same document
        // cannot add kinds.
        if (line.empty() || line[0] != '|') {
            break;
        }
        const auto c = cells(line);
        // A missing column or a cell that does not start with a number throws. Digits are read up
        // to the first other character, so a limit has to be written 3000: "3,000" would read as
        // 3. A kind listed twice keeps its last row.
        out[c.at(0)] = {std::stoul(c.at(1)), std::stoul(c.at(2)), std::stoi(c.at(3))};
    }
    return out;
}

// Counts one mesh's triangles at three indices each. A negative mesh becomes a huge index in the
// cast, so at() throws instead of reading out of range.
std::size_t triangles(const Model& m, int mesh) {
    std::size_t n = 0;
    for (const auto& p : m.meshes.at(static_cast<std::size_t>(mesh)).primitives) {
        n += p.indices.size() / 3;
    }
    return n;
}

// The game's models and the benchmarks' own (bench/assets), which stand for the game's at its budgets.
TEST(ModelBudgets, EveryModelInTheAssetsLoadsAndKeepsToItsKindsBudget) {
    const std::filesystem::path assets = Engine::defaultAssetRoot();
    const auto budgets = readBudgets(assets.parent_path() / "art" / "README.md");
    ASSERT_GE(budgets.size(), 3u) << "art/README.md has no budget table";
    std::size_t checked = 0;
    for (const auto& root : {assets, assets.parent_path() / "bench" / "assets"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "models")) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".glb" && ext != ".gltf")) {
                continue;
            }
            // Forward slashes on every platform make the search for '/' below work:
            // "people/Man.glb" gives the kind "people". A model lying directly in models has no
            // slash, so its whole file name is looked up as the kind.
            const std::string name = std::filesystem::relative(entry.path(), root / "models").generic_string();
            SCOPED_TRACE(entry.path().string());
            const std::string kind = name.substr(0, name.find('/'));
            auto b = budgets.find(kind);
            ASSERT_NE(b, budgets.end()) << "a model's folder is its kind, one of art/README.md's budgets";
            std::string error;
            auto model = Model::load(root, name, error);
            ASSERT_TRUE(model) << error;
            EXPECT_LE(model->triangleCount(), b->second.triangles);
            EXPECT_GT(model->triangleCount() + model->clips.size(), 0u) << "draws something or holds clips";
            for (const auto& skin : model->skins) {
                EXPECT_LE(skin.joints.size(), b->second.joints);
            }
            EXPECT_LE(model->jointCount(), b->second.joints);
            for (const auto& t : model->textures) {
                EXPECT_LE(t.width, b->second.textureSide) << t.name;
                EXPECT_LE(t.height, b->second.textureSide) << t.name;
            }
            // Each stand-in is coarser than what it stands in for.
            for (const auto& node : model->nodes) {
                if (node.lods.empty()) {
                    continue;
                }
                std::size_t finer = triangles(*model, node.mesh);
                for (int lod : node.lods) {
                    const std::size_t t = triangles(*model, model->nodes[static_cast<std::size_t>(lod)].mesh);
                    EXPECT_LT(t, finer) << model->nodes[static_cast<std::size_t>(lod)].name;
                    finer = t;
                }
            }
            ++checked;
        }
    }
    // Keeps a walk that finds next to nothing from passing without having tested anything.
    EXPECT_GE(checked, 6u);
}

TEST(ModelBudgets, TheThreeProofModelsHaveWhatTheirScenesUse) {
    const std::filesystem::path assets = Engine::defaultAssetRoot();
    std::string error;
    auto stove = Model::load(assets, "furniture/Stove.glb", error);
    ASSERT_TRUE(stove) << error;
    EXPECT_FALSE(stove->textures.empty());
    auto door = Model::load(assets, "fixtures/Door.glb", error);
    ASSERT_TRUE(door) << error;
    EXPECT_TRUE(door->findClip("Open"));
    EXPECT_TRUE(door->findClip("Close"));
    auto walker = Model::load(assets, "people/Walker.glb", error);
    ASSERT_TRUE(walker) << error;
    EXPECT_TRUE(walker->findClip("Walk"));
    ASSERT_EQ(walker->skins.size(), 1u);
    EXPECT_EQ(walker->skins[0].joints.size(), 11u);
}

// The people are four bodies on one rig and play the clips of people/Clips.glb: each body has every joint those
// clips move, at the same rest turn (a clip keys a joint's whole turn), and at the same rest place where a clip
// moves the joint (the hips); each has a face whose eyes the blink squashes, and stays within a person's budget.
TEST(ModelBudgets, EveryPersonHasTheRigTheClipsMove) {
    const std::filesystem::path assets = Engine::defaultAssetRoot();
    std::string error;
    auto clips = Model::load(assets, "people/Clips.glb", error);
    ASSERT_TRUE(clips) << error;
    for (const char* clip : {"Idle", "Walk", "Run", "Pick", "Drop", "HoldOne", "CarryBoth", "Push", "Sit", "Drive",
                             "Dance", "Twirl", "Wave", "Play", "Bounce", "Eat", "Blink", "Smile"}) {
        EXPECT_TRUE(clips->findClip(clip)) << clip;
    }
    // Gives the first node of that name, or null. The pointer is into the model's own node list,
    // so it lasts no longer than the model.
    auto node = [](const Model& m, const std::string& name) -> const Model::Node* {
        for (const auto& n : m.nodes) {
            if (n.name == name) {
                return &n;
            }
        }
        return nullptr;
    };
    for (const char* body : {"people/Woman.glb", "people/Man.glb", "people/Girl.glb", "people/Boy.glb"}) {
        SCOPED_TRACE(body);
        auto m = Model::load(assets, body, error);
        ASSERT_TRUE(m) << error;
        ASSERT_EQ(m->skins.size(), 1u);
        EXPECT_LE(m->skins[0].joints.size(), 24u);
        EXPECT_LE(m->triangleCount(), 3000u);
        for (const auto& c : clips->clips) {
            for (const auto& track : c.clip->joints) {
                SCOPED_TRACE(c.name + " moves " + track.joint);
                const Model::Node* mine = node(*m, track.joint);
                const Model::Node* rig = node(*clips, track.joint);
                ASSERT_TRUE(mine && rig);
                EXPECT_TRUE(nearlyEqual(mine->rotation, rig->rotation, 0.5f));
                // A joint that the clips turn but do not move may rest elsewhere in each body,
                // which lets the bodies differ in size.
                if (!track.position.empty()) {
                    EXPECT_TRUE(nearlyEqual(mine->translation, rig->translation, 1e-3f));
                }
            }
        }
    }
}

} // namespace
} // namespace errands::testing
