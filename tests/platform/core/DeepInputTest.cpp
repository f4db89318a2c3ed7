// Every file the game reads is bounded in how deep it may nest: at the limit it is read, one level past it the
// reader reports the file and the limit; nothing recurses without end or overflows the stack.
#include "support/EngineFixture.h"

#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/CutsceneAsset.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Settings.h"
#include "platform/graphics/Material.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace errands::testing {
namespace {

// `levels` arrays one inside the other around `inner`, inside an object under `key` when one is given.
std::string arrays(int levels, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}
std::string underKey(const std::string& key, int levels) {
    return "{\"" + key + "\": " + arrays(levels - 1) + "}";
}

const std::string kTooDeep = "nested deeper than 1,024 levels";

class DeepInputTest : public EngineFixture {
protected:
    DeepInputTest() {
        root_ = std::filesystem::temp_directory_path() / ("errands-deep-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "prefabs");
    }
    ~DeepInputTest() override { std::filesystem::remove_all(root_); }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto file = root_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Builds a scene from text; the error it logs, or "" when it loaded.
    std::string loadScene(const std::string& text) {
        log.clear();
        addScene("Deep", text);
        loadNow("Deep");
        const auto e = errors();
        return e.empty() ? std::string() : e.front();
    }
    // A chain of objects `levels` deep through "children".
    static std::string objectChain(int levels) {
        std::string text = "{\"name\": \"L" + std::to_string(levels) + "\"}";
        for (int level = levels - 1; level >= 1; --level) {
            text = "{\"name\": \"L" + std::to_string(level) + "\", \"children\": [" + text + "]}";
        }
        return "{\"objects\": [" + text + "]}";
    }

    std::filesystem::path root_;
};

TEST_F(DeepInputTest, theJsonReaderReadsTheLimitAndRefusesOneLevelMoreWithoutBuildingIt) {
    EXPECT_NO_THROW(parseJsonInput(arrays(kMaxJsonDepth)));
    EXPECT_THROW(parseJsonInput(arrays(kMaxJsonDepth + 1)), JsonTooDeep);
    // A megabyte of brackets, the kind of file that overflowed the stack of code walking it.
    EXPECT_THROW(parseJsonInput(std::string(1 << 20, '[')), JsonTooDeep);
    std::string objects;
    for (int i = 0; i < 200'000; ++i) {
        objects += "{\"a\":";
    }
    EXPECT_THROW(parseJsonInput(objects), JsonTooDeep);
}

TEST_F(DeepInputTest, sceneObjectsNestThrough256LevelsOfChildrenAndNoMore) {
    EXPECT_EQ(loadScene(objectChain(256)), "");
    EXPECT_TRUE(engine.find("L256"));
    const std::string error = loadScene(objectChain(257));
    EXPECT_NE(error.find("Deep.json: "), std::string::npos) << error;
    EXPECT_NE(error.find("objects nested more than 256 levels deep through \"children\""), std::string::npos) << error;
    EXPECT_FALSE(engine.find("L257", true));
    // Far deeper than that: the reader stops first, still naming the file.
    const std::string deeper = loadScene(objectChain(5000));
    EXPECT_NE(deeper.find("Deep.json: "), std::string::npos) << deeper;
    EXPECT_NE(deeper.find(kTooDeep), std::string::npos) << deeper;
    // Deep JSON anywhere in a scene file.
    EXPECT_EQ(loadScene("{\"objects\": [], \"name\": " + arrays(kMaxJsonDepth - 1) + "}"), "");
    const std::string field = loadScene("{\"objects\": [], \"name\": " + arrays(kMaxJsonDepth) + "}");
    EXPECT_NE(field.find("Deep.json: "), std::string::npos) << field;
    EXPECT_NE(field.find(kTooDeep), std::string::npos) << field;
}

TEST_F(DeepInputTest, aPrefabThatContainsItselfIsAnErrorAndPrefabsNestSixteenDeep) {
    engine.assets().setRoot(root_);
    write("prefabs/Self.json", R"({"name": "Self", "children": [{"name": "Box", "children": [{"prefab": "Self"}]}]})");
    write("prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})");
    write("prefabs/Pong.json", R"({"prefab": "Ping"})");
    // P1 holds P2 among its children ... P16 holds nothing; Q1 ... Q17 the same one deeper.
    for (int i = 1; i <= 17; ++i) {
        const std::string next = i < 16 ? R"(, "children": [{"prefab": "P)" + std::to_string(i + 1) + "\"}]" : "";
        write("prefabs/P" + std::to_string(i) + ".json", "{\"name\": \"P" + std::to_string(i) + "\"" + next + "}");
        const std::string nextQ = i < 17 ? R"(, "children": [{"prefab": "Q)" + std::to_string(i + 1) + "\"}]" : "";
        write("prefabs/Q" + std::to_string(i) + ".json", "{\"name\": \"Q" + std::to_string(i) + "\"" + nextQ + "}");
    }
    const std::string direct = loadScene(R"({"objects": [{"prefab": "Self"}]})");
    EXPECT_NE(direct.find("prefab \"Self\" contains itself (Self > Self)"), std::string::npos) << direct;
    const std::string indirect = loadScene(R"({"objects": [{"prefab": "Ping"}]})");
    EXPECT_NE(indirect.find("prefab \"Ping\" contains itself (Ping > Pong > Ping)"), std::string::npos) << indirect;
    EXPECT_EQ(loadScene(R"({"objects": [{"prefab": "P1"}]})"), "");
    EXPECT_TRUE(engine.find("P16"));
    const std::string deep = loadScene(R"({"objects": [{"prefab": "Q1"}]})");
    EXPECT_NE(deep.find("Deep.json: "), std::string::npos) << deep;
    EXPECT_NE(deep.find("prefabs nested more than 16 deep"), std::string::npos) << deep;
    // The same prefab side by side is no cycle.
    EXPECT_EQ(loadScene(R"({"objects": [{"prefab": "P16", "name": "A"}, {"prefab": "P16", "name": "B"}]})"), "");
    // A deep prefab file names that file.
    write("prefabs/Deep.json", underKey("name", kMaxJsonDepth + 1));
    const std::string deepFile = loadScene(R"({"objects": [{"prefab": "Deep"}]})");
    EXPECT_NE(deepFile.find("Deep.json: " + kTooDeep), std::string::npos) << deepFile;
}

TEST_F(DeepInputTest, settingsAtTheLimitAreReadAndOneLevelDeeperIsRefusedNamingTheFile) {
    // {"a": {"a": ... {"a": "x"}}}, `levels` objects deep.
    auto nested = [](int levels) {
        std::string text = "\"x\"";
        for (int i = 0; i < levels; ++i) {
            text = "{\"a\": " + text + "}";
        }
        return text;
    };
    Settings atLimit;
    EXPECT_TRUE(atLimit.load(write("settings.json", nested(kMaxJsonDepth))));
    std::string key = "a";
    for (int i = 1; i < kMaxJsonDepth; ++i) {
        key += ".a";
    }
    EXPECT_TRUE(atLimit.has(key));
    EXPECT_TRUE(errors().empty());

    Settings past;
    EXPECT_FALSE(past.load(write("settings.json", nested(kMaxJsonDepth + 1))));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("settings.json: " + kTooDeep), std::string::npos) << errors()[0];
    // The 50 KB file that crashed the start.
    Settings crash;
    EXPECT_FALSE(crash.load(write("settings.json", nested(8300))));
}

// Each reader of an asset file: `read` returns its error ("" when the file was read).
TEST_F(DeepInputTest, everyAssetFileReaderStopsOneLevelPastTheLimitNamingTheFile) {
    struct Reader {
        const char* file;
        std::function<std::string(const std::filesystem::path&)> read;
    };
    const Reader readers[] = {
        {"cutscene.json",
         [](const std::filesystem::path& f) {
             std::string error;
             AssetLoader<CutsceneAsset>::load(f, error);
             return error;
         }},
        {"animator.json",
         [](const std::filesystem::path& f) {
             std::string error;
             AssetLoader<AnimatorController>::load(f, error);
             return error;
         }},
        {"material.json",
         [](const std::filesystem::path& f) {
             std::string error;
             AssetLoader<Material>::load(f, error);
             return error;
         }},
        {"build.json",
         [this](const std::filesystem::path& f) {
             log.clear();
             SceneCatalog catalog;
             catalog.loadBuildList(f);
             return errors().empty() ? std::string() : errors().front();
         }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.file);
        // At the limit the document is read: whatever the reader says then, it is not about depth.
        const std::string atLimit = r.read(write(r.file, underKey("unused", kMaxJsonDepth)));
        EXPECT_EQ(atLimit.find(kTooDeep), std::string::npos) << atLimit;
        const std::string past = r.read(write(r.file, underKey("unused", kMaxJsonDepth + 1)));
        EXPECT_NE(past.find(std::string(r.file) + ": " + kTooDeep), std::string::npos) << past;
        const std::string huge = r.read(write(r.file, std::string(1 << 20, '[')));
        EXPECT_NE(huge.find(kTooDeep), std::string::npos) << huge;
    }
}

TEST_F(DeepInputTest, theAdNetworkFileIsBoundedToo) {
    auto errorsFor = [&](const std::string& text) {
        write("adnetworks.json", text);
        log.clear();
        EngineConfig config;
        config.assetRoot = root_;
        Engine custom(config);
        custom.ensureSystem<VideoAdNetwork>();
        return errors();
    };
    EXPECT_TRUE(errorsFor(underKey("unused", kMaxJsonDepth)).empty());
    const auto past = errorsFor(underKey("unused", kMaxJsonDepth + 1));
    ASSERT_EQ(past.size(), 1u);
    EXPECT_NE(past[0].find("adnetworks.json: " + kTooDeep), std::string::npos) << past[0];
}

} // namespace
} // namespace errands::testing
