/*
 * Writes a small nested JSON file, loads it into Settings and checks lookups by dotted key, one of
 * them absent, while the captured log shows that a value from the file does not turn up there.
 */
#include "platform/core/Settings.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace errands {
namespace {

TEST(SettingsTest, dottedKeysReadTheFileAndAMissingKeyWarnsWithoutValues) {
    Log::setEchoToStderr(false);
    Log::Capture log;
    // The process id keeps test processes that run side by side from sharing one file.
    const auto file = std::filesystem::temp_directory_path() / ("errands-settings-" + std::to_string(::getpid()));
    std::ofstream(file) << R"({"links": {"privacyPolicy": "https://x.example/p"}, "ads": {"key": "s3cret", "n": 7}})";
    Settings settings;
    ASSERT_TRUE(settings.load(file));
    EXPECT_EQ(settings.get("links.privacyPolicy"), "https://x.example/p");
    EXPECT_EQ(settings.get("ads.n"), "7");
    EXPECT_EQ(settings.get("ads.missing"), "");
    EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{"build setting \"ads.missing\" is not set"});
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
    }
    std::filesystem::remove(file);
    EXPECT_FALSE(Settings().load(file));
    Log::setEchoToStderr(true);
}

} // namespace
} // namespace errands
