#include "support/EngineFixture.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace errands::testing {
namespace {

TEST(LogTest, everyLineIsOnePrintableLine) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"disk I/O error\nSELECT 1\r\n", "disk I/O error\\nSELECT 1\\r\\n"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x95", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x95"},
        {"stray \xff byte", "stray \\xff byte"},
        {"cut \xc3", "cut \\xc3"},                    // a sequence cut short
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"}, // "/" written in two bytes
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"past the end \xf4\x90\x80\x80", "past the end \\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        Log::Capture capture;
        Log::error(c.text);
        ASSERT_EQ(capture.texts(LogLevel::Error).size(), 1u);
        EXPECT_EQ(capture.texts(LogLevel::Error)[0], c.line);
    }
}

TEST(LogTest, aQuotedValueIsCutAt200CharactersWithItsLengthAndALongLineIsCut) {
    EXPECT_EQ(inQuotes("short"), "\"short\"");
    EXPECT_EQ(inQuotes(std::string(200, 'x')), "\"" + std::string(200, 'x') + "\"");
    EXPECT_EQ(inQuotes(std::string(201, 'x')), "\"" + std::string(200, 'x') + "\"... (cut at 200 of 201 characters)");
    // Characters, not bytes: a cut never splits one.
    std::string euros;
    for (int i = 0; i < 300; ++i) {
        euros += "\xe2\x82\xac";
    }
    const std::string cut = inQuotes(euros);
    EXPECT_EQ(cut.substr(0, 601), "\"" + euros.substr(0, 600));
    EXPECT_NE(cut.find("(cut at 200 of 300 characters)"), std::string::npos);
    EXPECT_NE(inQuotes(std::string(50'000'000, 'y')).find("(cut at 200 of 50,000,000 characters)"), std::string::npos);

    Log::Capture capture;
    Log::warning(std::string(5000, 'z'));
    const std::string line = capture.texts(LogLevel::Warning).at(0);
    EXPECT_EQ(line, std::string(2000, 'z') + "... (line cut at 2,000 of 5,000 characters)");
}

TEST(LogTest, thousandsAreGrouped) {
    EXPECT_EQ(withThousands(0), "0");
    EXPECT_EQ(withThousands(999), "999");
    EXPECT_EQ(withThousands(2400), "2,400");
    EXPECT_EQ(withThousands(1234567), "1,234,567");
}

class LogLineTest : public EngineFixture {};

// A scene file naming a 1 MB key: the loader's error is one short line that still says how long the key was.
TEST_F(LogLineTest, aHugeNameFromASceneFileIsQuotedCut) {
    const std::string key(1'000'000, 'k');
    addScene("Huge", R"({"objects": [{"name": "A", ")" + key + R"(": 1}]})");
    loadNow("Huge");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_LT(errors()[0].size(), 600u);
    EXPECT_NE(errors()[0].find("unknown key \"" + std::string(200, 'k') + "\"... (cut at 200 of 1,000,000 characters)"),
              std::string::npos)
        << errors()[0];
}

} // namespace
} // namespace errands::testing
