// The gameplay scene as the loader merges it from its file, its errand files and its prefabs: the same objects, in
// the same order, described the same way as when all of it stood in one file.
#include "support/EngineFixture.h"

#include "flow/GameManager.h"
#include "game/GameTypes.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

// FNV-1a: the same on every machine, unlike std::hash.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// One line per object in build order: its path and a hash of everything the loader would make it from.
std::vector<std::string> objectLines(const Json& described) {
    std::vector<std::string> out;
    for (const auto& o : described) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, fnv1a(o.dump()));
        out.push_back(o["path"].get<std::string>() + "\t" + hash);
    }
    return out;
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

class ErrandFilesTest : public EngineFixture {
protected:
    ErrandFilesTest() {
        registerGameTypes(TypeRegistry::global());
        EXPECT_TRUE(engine.scenes().loadBuildList(Engine::defaultAssetRoot() / "scenes" / "build.json"));
    }
};

// The expectation was written once from the single-file scene, before the errands moved into files of their own.
// A change to the gameplay scene's objects changes it on purpose: the actual listing is written beside the build
// to compare and copy.
TEST_F(ErrandFilesTest, theMergedGameplaySceneDescribesEveryObjectAsTheSingleFileDid) {
    const auto* source = engine.scenes().find("Game Play");
    ASSERT_NE(source, nullptr);
    const std::vector<std::string> actual = objectLines(SceneLoader::describe(engine, *source));
    const std::vector<std::string> expected =
        readLines(std::filesystem::path(ERRANDS_TEST_DATA) / "GamePlay-objects.txt");
    EXPECT_FALSE(expected.empty()) << "no expectation";
    if (actual != expected) {
        const auto written = std::filesystem::current_path() / "GamePlay-objects.actual.txt";
        std::ofstream out(written);
        for (const auto& line : actual) {
            out << line << "\n";
        }
        std::size_t i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) {
            ++i;
        }
        ADD_FAILURE() << actual.size() << " objects, " << expected.size() << " expected; the first difference is at "
                      << i << ": " << (i < actual.size() ? actual[i] : "(none)") << " instead of "
                      << (i < expected.size() ? expected[i] : "(none)") << "; the whole listing is in " << written;
    }
}

} // namespace
} // namespace errands::testing
