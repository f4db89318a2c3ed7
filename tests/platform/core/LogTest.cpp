/*
 * Checks how a log message is cleaned, shortened, collapsed and written, from the text passed to
 * Log to what a capture, the console and the log file end up holding. Log::Capture sees messages
 * one by one, so the escaping and cutting tests read their results from it, while the file tests
 * open a log under a temp folder, log to it, flush and read it back. The output state is shared by
 * the whole process, so the file fixture flushes a pending run of repeats before a test and closes
 * the file and resets verbosity after it. A test has to flush before it reads the file, because
 * the count of a run still going on is only written then.
 */
#include "support/EngineFixture.h"

#include "platform/core/Log.h"
#include "platform/core/LogOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace errands::testing {
namespace {

TEST(LogTest, everyLineIsOnePrintableLine) {
    struct Case {
        std::string text;
        std::string line;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\x9b2J" would be read as \x9b2. The NUL case passes its length, 9, since the text would
    // otherwise end at the NUL. The last case holds the neighbours that must stay as they are:
    // U+00A0 follows the last C1 control, and U+2027 comes just before the line separator.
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
        // C1 controls and the line and paragraph separators split or rewrite a line in some terminals too.
        {"next\xc2\x85line", "next\\u0085line"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\u009b2J"},
        {"first C1 \xc2\x80, last \xc2\x9f", "first C1 \\u0080, last \\u009f"},
        {"line\xe2\x80\xa8para\xe2\x80\xa9"
         "end",
         "line\\u2028para\\u2029end"},
        {"nbsp\xc2\xa0"
         "and \xe2\x80\xa7 stay",
         "nbsp\xc2\xa0"
         "and \xe2\x80\xa7 stay"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so exactly one error is expected in it.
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
    // Each euro sign takes three bytes, so 300 characters are 900 bytes. The 200 that are kept
    // fill 600 bytes, and the opening quote makes the 601 compared below.
    for (int i = 0; i < 300; ++i) {
        euros += "\xe2\x82\xac";
    }
    const std::string cut = inQuotes(euros);
    EXPECT_EQ(cut.substr(0, 601), "\"" + euros.substr(0, 600));
    EXPECT_NE(cut.find("(cut at 200 of 300 characters)"), std::string::npos);
    EXPECT_NE(inQuotes(std::string(50'000'000, 'y')).find("(cut at 200 of 50,000,000 characters)"), std::string::npos);

    Log::Capture capture;
    Log::warning(std::string(5000, 'z'));
    // The note comes after the 2,000 characters kept, so the finished line is a little longer than
    // the limit.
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
    // 600 is well under the 2,000 characters at which a whole line is cut, so the shortening has
    // to come from quoting the key.
    EXPECT_LT(errors()[0].size(), 600u);
    EXPECT_NE(errors()[0].find("unknown key \"" + std::string(200, 'k') + "\"... (cut at 200 of 1,000,000 characters)"),
              std::string::npos)
        << errors()[0];
}

// The log file, the console and repeated lines. Each test opens its own file in a temp folder and closes it.
class LogFileTest : public ::testing::Test {
protected:
    // The process id keeps test runs at the same time apart, and anything left under that name is
    // removed first. The folders in file_ are not created here, so a test that opens file_
    // straight away also relies on openFile making them.
    LogFileTest() {
        folder_ = std::filesystem::temp_directory_path() / ("errands-log-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        file_ = folder_ / "family-errands" / "errands.log";
        LogOutput::flush(); // no run of repeats carried in from an earlier test
    }
    // Runs even when an ASSERT ends the test early, so the next test starts with no open file and
    // a quiet console. The file is closed before its folder is removed.
    ~LogFileTest() override {
        LogOutput::closeFile();
        LogOutput::setVerbose(false);
        std::filesystem::remove_all(folder_);
    }
    // The file's lines without their timestamps (each line must start with one).
    static std::vector<std::string> linesOf(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        const std::regex stamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )");
        for (std::string line; std::getline(in, line);) {
            // A line without a timestamp fails the test but is still returned whole, so the
            // comparison in the caller shows it too.
            EXPECT_TRUE(std::regex_search(line, stamp)) << "no timestamp: " << line;
            out.push_back(std::regex_replace(line, stamp, ""));
        }
        return out;
    }
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

TEST_F(LogFileTest, aLineEqualToThePreviousIsCountedNotRepeated) {
    ASSERT_TRUE(LogOutput::openFile(file_));
    Log::Capture capture;
    Log::info("before");
    // The first of the 2,401 lines is written and the other 2,400 are counted. The count comes out
    // when a different line arrives, or at the flush, as for the second "other".
    for (int i = 0; i < 2401; ++i) {
        Log::info("frame line");
    }
    Log::warning("frame line"); // another level is another line
    Log::warning("other");
    Log::warning("other");
    LogOutput::flush();
    EXPECT_EQ(linesOf(file_),
              (std::vector<std::string>{"[log] before", "[log] frame line", "[log] ... repeated 2,400 times",
                                        "[warning] frame line", "[warning] other", "[warning] ... repeated 1 time"}));
    EXPECT_EQ(capture.count(LogLevel::Log, "frame line"), 2401u) << "captures see every line";
}

// Two keypads each logging their entry every frame take turns: the pair is written twice, then counted.
TEST_F(LogFileTest, aRunOfLinesComingRoundAgainIsCountedOnceItHasBeenWrittenTwice) {
    ASSERT_TRUE(LogOutput::openFile(file_));
    Log::info("enter");
    Log::info("leave");
    Log::info("enter"); // a back and forth is not yet a run
    // 12,000 rounds of two lines plus the extra "****" make 24,001. The first four are written as
    // the two full rounds, which leaves 23,997 for the count. In the run of three, six of the nine
    // lines are written and three counted.
    for (int frame = 0; frame < 12000; ++frame) {
        Log::info("****");
        Log::info("500");
    }
    Log::info("****"); // the run ends halfway round
    Log::info("5");
    for (int frame = 0; frame < 3; ++frame) { // a run of three
        Log::info("a");
        Log::info("b");
        Log::info("c");
    }
    LogOutput::flush();
    EXPECT_EQ(linesOf(file_), (std::vector<std::string>{
                                  "[log] enter", "[log] leave", "[log] enter", "[log] ****", "[log] 500", "[log] ****",
                                  "[log] 500", "[log] ... the last 2 lines repeated in turn, 23,997 lines in all",
                                  "[log] 5", "[log] a", "[log] b", "[log] c", "[log] a", "[log] b", "[log] c",
                                  "[log] ... the last 3 lines repeated in turn, 3 lines in all"}));
}

TEST_F(LogFileTest, theConsoleShowsWarningsAndErrorsAndDebugLinesOnlyWhenVerbose) {
    ASSERT_TRUE(LogOutput::openFile(file_));
    Log::setEchoToStderr(true);
    ::testing::internal::CaptureStderr();
    Log::info("debug detail");
    Log::warning("a warning");
    Log::error("an error");
    LogOutput::setVerbose(true);
    Log::info("verbose detail");
    LogOutput::flush();
    // The expected console text has no timestamps; those belong to the file, which also gets the
    // debug line the console left out.
    const std::string console = ::testing::internal::GetCapturedStderr();
    Log::setEchoToStderr(false);
    EXPECT_EQ(console, "[warning] a warning\n[error] an error\n[log] verbose detail\n");
    EXPECT_EQ(linesOf(file_), (std::vector<std::string>{"[log] debug detail", "[warning] a warning", "[error] an error",
                                                        "[log] verbose detail"}));
}

TEST_F(LogFileTest, theFileIsRotatedSoItStaysUnderItsLimit) {
    ASSERT_TRUE(LogOutput::openFile(file_, 1000));
    // A line with a two-digit number takes 80 bytes with its timestamp and newline, so about 12
    // fit in 1,000 bytes and the 100 lines rotate the file several times. The newest line must be
    // in the current file, not in the ".1" one.
    for (int i = 0; i < 100; ++i) {
        Log::info("line " + std::to_string(i) + " " + std::string(40, 'x'));
    }
    LogOutput::flush();
    auto older = file_;
    older += ".1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(file_), 1000u);
    EXPECT_LE(std::filesystem::file_size(older), 1000u);
    const auto last = linesOf(file_);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), "[log] line 99 " + std::string(40, 'x'));
    // Reopened later, it goes on from its size.
    LogOutput::closeFile();
    ASSERT_TRUE(LogOutput::openFile(file_, 1000));
    for (int i = 0; i < 30; ++i) {
        Log::info("again " + std::to_string(i) + " " + std::string(40, 'y'));
    }
    LogOutput::flush();
    EXPECT_LE(std::filesystem::file_size(file_), 1000u);
}

TEST_F(LogFileTest, eachFileLineStartsWithItsTimeInUtc) {
    using namespace std::chrono;
    // 2026-12-28 03:40:12.345 UTC
    const system_clock::time_point when{milliseconds(1798429212345LL)};
    EXPECT_EQ(LogOutput::timestamp(when), "2026-12-28T03:40:12.345Z");
    ASSERT_TRUE(LogOutput::openFile(file_));
    const auto before = LogOutput::timestamp(system_clock::now());
    Log::info("stamped");
    LogOutput::flush();
    const auto after = LogOutput::timestamp(system_clock::now());
    std::ifstream in(file_);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::string stamp = line.substr(0, before.size());
    // Timestamps have a fixed width and run from year to millisecond, so comparing them as text
    // compares the times. Equality is allowed because all three may fall in the same millisecond.
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(line.substr(before.size()), " [log] stamped");
}

TEST_F(LogFileTest, theDefaultFileIsInTheUsersStateFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Copied, because the setenv calls below may invalidate the pointer getenv returned; after
    // them, state only tells whether the variable was set.
    const std::string savedState = state ? state : "";
    ::setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ(LogOutput::defaultFile(), std::filesystem::path("/somewhere/state/family-errands/errands.log"));
    const char* home = std::getenv("HOME");
    // A relative folder is ignored: the log would land in whatever folder the game was started from.
    ::setenv("XDG_STATE_HOME", "state", 1);
    if (home && *home) {
        EXPECT_EQ(LogOutput::defaultFile(), std::filesystem::path(home) / ".local/state/family-errands/errands.log");
    }
    ::unsetenv("XDG_STATE_HOME");
    if (home && *home) {
        EXPECT_EQ(LogOutput::defaultFile(), std::filesystem::path(home) / ".local/state/family-errands/errands.log");
    }
    // If the variable was not set to begin with, the unsetenv above has already put things back.
    if (state) {
        ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    }
}

TEST_F(LogFileTest, anUnwritableFileIsOneWarningAndTheLogGoesOn) {
    std::filesystem::create_directories(folder_);
    // A regular file where a parent folder is needed makes creating that folder fail, whatever the
    // user's permissions.
    std::ofstream(folder_ / "blocker") << "a file where the folder should be";
    Log::Capture capture;
    EXPECT_FALSE(LogOutput::openFile(folder_ / "blocker" / "errands.log"));
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
    Log::info("still fine");
    EXPECT_TRUE(capture.contains(LogLevel::Log, "still fine"));
}

TEST_F(LogFileTest, aPathThatIsNotARegularFileIsRefusedAtOnceWithOneLine) {
    std::filesystem::create_directories(file_.parent_path());
    const auto fifo = file_.parent_path() / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = file_.parent_path() / "folder.log";
    std::filesystem::create_directories(folder);
    for (const auto& path : {fifo, folder, std::filesystem::path("/dev/null")}) {
        SCOPED_TRACE(path.string());
        Log::Capture capture;
        // Opening a FIFO nobody reads would wait for a reader for ever; the test opens one itself if it must.
        auto opened = std::async(std::launch::async, [&] { return LogOutput::openFile(path); });
        const bool inTime = opened.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
        int reader = -1;
        // A non-blocking open for reading succeeds at once on a FIFO and releases a writer waiting
        // in its own open. Without it, opened.get() would hang the test run instead of letting it
        // report the failure.
        if (!inTime) {
            reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        }
        EXPECT_TRUE(inTime) << "the log file's opening waited";
        EXPECT_FALSE(opened.get());
        LogOutput::closeFile();
        if (reader >= 0) {
            ::close(reader);
        }
        const auto warnings = capture.texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("is not a regular file"), std::string::npos) << warnings[0];
        Log::info("still fine");
        EXPECT_TRUE(capture.contains(LogLevel::Log, "still fine"));
    }
    // Being refused must also leave the FIFO in place, neither replaced by a log file nor renamed.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
} // namespace errands::testing
