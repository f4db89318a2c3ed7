// The real executable as a player starts it from a shell: what it does without a display, and what it leaves
// behind in the player's own folders.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace errands::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built executable as a child process and checks what a shell user would see: the exit
// code, the two output streams and the files left on disk. Each test goes through game(), which
// hands the process a temporary home folder, and then reads the returned ProcessResult. GoogleTest
// builds a new fixture for every test, so no test meets another's files. Several runs inside one
// test do share the folder, so a check for "no files" after a later run covers the earlier ones
// too.
class CommandLine : public ::testing::Test {
protected:
    ProcessResult game(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        // The two string literals are joined at compile time, so ERRANDS_LSAN_SUPPRESSIONS has to
        // be a literal path. env is taken by value so that this entry can be added to the caller's
        // list.
        env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" ERRANDS_LSAN_SUPPRESSIONS);
        return runProcess(home(), ERRANDS_BINARY, args, env);
    }
    const fs::path& home() { return dir_.path(); }
    // The player's progress folder under the test's home (the default store lives there).
    fs::path dataDir() { return home() / ".local" / "share"; }

    TempDir dir_;
};

TEST_F(CommandLine, WithoutADisplayTheGameSaysSoInOneLineAndLeavesTheStoreAlone) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // Only the second case passes this path to the game, yet its absence is checked after every
    // case.
    const fs::path named = home() / "named.sqlite";
    for (const auto& c : {Case{"default store", {}}, Case{"store named", {"--prefs", named.string()}},
                          Case{"scene asked for", {"--scene", "Level Selection", "--activity", "3"}}}) {
        SCOPED_TRACE(c.what);
        const auto r = game(c.args);
        EXPECT_NE(r.code, 0);
        // A fatal check: a wrong line count ends the whole test, not just this case. The text
        // checks below then read that single line.
        ASSERT_EQ(r.errLines().size(), 1u) << r.err;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--autoplay"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(filesUnder(dataDir()).empty());
        EXPECT_FALSE(fs::exists(named));
    }
}

TEST_F(CommandLine, ADisplayThatDoesNotAnswerEndsTheRunInsteadOfPlayingHeadless) {
    const fs::path store = home() / "store.sqlite";
    // DISPLAY is set here, unlike in the test above, so the run has to fail on the connection
    // rather than on a missing setting.
    const auto r = game({"--prefs", store.string()}, {"DISPLAY=:61999"});
    EXPECT_NE(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    // The autoplay prints "activity" for an errand it plays, so its absence shows that none was
    // played.
    EXPECT_EQ(r.out.find("activity"), std::string::npos) << r.out;
    // The game's first line, the reason and what to do instead; none of the lines SDL's fallbacks printed on
    // each try.
    EXPECT_LE(r.errLines().size(), 3u) << r.err;
}

TEST_F(CommandLine, TheAutoplayWritesTheRealStoreOnlyWhenPrefsNamesIt) {
    // Played through the first errand on a store of its own: nothing in the player's folder.
    auto r = game({"--autoplay", "--autoplay-last", "0"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("activity 0"), std::string::npos) << r.out;
    // The message is evaluated only when the check fails. The list then has an entry, so front()
    // is valid.
    EXPECT_TRUE(filesUnder(dataDir()).empty()) << filesUnder(dataDir()).front();

    const fs::path store = home() / "played.sqlite";
    // The same run in the same home, now with a named store. The pair shows that --prefs alone
    // makes the difference.
    r = game({"--autoplay", "--autoplay-last", "0", "--prefs", store.string()});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(store));
    EXPECT_TRUE(filesUnder(dataDir()).empty());
}

TEST_F(CommandLine, HeadlessRunsTheGameUnplayed) {
    const fs::path store = home() / "store.sqlite";
    const auto r = game({"--headless", "--frames", "30", "--prefs", store.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("activity"), std::string::npos) << r.out;
}

TEST_F(CommandLine, ARunStartsWithTheVersionOnTheConsoleAndWhatABugReportNeedsInTheLog) {
    // A relative XDG folder is ignored: nothing lands in the folder the game was started from (here: home).
    const auto r = game({"--autoplay", "--autoplay-last", "0"}, {"XDG_STATE_HOME=state", "XDG_DATA_HOME=data"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(home() / "state"));
    EXPECT_FALSE(fs::exists(home() / "data"));
    const fs::path log = home() / ".local" / "state" / "family-errands" / "errands.log";
    const auto lines = r.errLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Family Errands " ERRANDS_VERSION "; its log: " + log.string());
    // The first line is cut at the newline; if there were none, find() would give npos and
    // substr() the whole text.
    const std::string first = fileText(log).substr(0, fileText(log).find('\n'));
    for (const std::string part : {"errands (Family Errands) " ERRANDS_VERSION, ERRANDS_BUILD_TYPE " build", "Linux"}) {
        EXPECT_NE(first.find(part), std::string::npos) << part << " is not in: " << first;
    }
    // The marker's position fixes the width of the timestamp before it: YYYY-MM-DDTHH:MM:SS.mmm is
    // 10 + 1 + 12 = 23 characters, and the Z follows at index 23.
    EXPECT_EQ(first.find("Z [log] "), 23u) << first;
}

TEST_F(CommandLine, VersionAndHelpPrintToStdoutAndExitZero) {
    auto r = game({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "errands (Family Errands) " ERRANDS_VERSION "\n");
    EXPECT_EQ(r.err, "");
    r = game({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--version", "--prefs", "--autoplay-last", "--screenshot-when", "--activity"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option << " is not in the help:\n" << r.out;
    }
    EXPECT_EQ(r.err, "");
}

TEST_F(CommandLine, ABadOptionOrValueGivesOneLineNamingItAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // Each row pairs the arguments with the text the message has to contain. The rows cover
    // unknown words, values that do not parse or are out of range, a missing value, an empty one,
    // and options that clash or need another one.
    const std::vector<Case> cases = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"stray"}, "stray"},
        {{"--frames", "abc"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--activity", "10"}, "--activity"},
        {{"--autoplay-last", "-1"}, "--autoplay-last"},
        {{"--autoplay-skip", "x"}, "--autoplay-skip"},
        {{"--seed", "many"}, "--seed"},
        {{"--headless", "--window"}, "--window"},
        {{"--headless", "--screenshot", "shot.png"}, "--headless"},
        {{"--screenshot-when", "Canvas"}, "--screenshot"},
        {{"--scene", ""}, "--scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto r = game(c.args);
        EXPECT_EQ(r.code, 2);
        ASSERT_EQ(r.errLines().size(), 1u) << r.err;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(r.err.rfind("errands: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("errands --help"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(filesUnder(dataDir()).empty());
    }
}

TEST_F(CommandLine, RepeatedAutoplayOptionsAddUp) {
    // --autoplay itself is not passed, so the skip and last options have to start the autoplay
    // alone. If the second skip replaced the first, activity 0 would not be reported as skipped.
    const auto r = game({"--autoplay-skip", "0", "--autoplay-skip", "1", "--autoplay-last", "1"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("activity 0 (Breakfast): skipped after"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("activity 1 (Out the door): skipped after"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("activity 2 ("), std::string::npos) << r.out;
}

} // namespace
} // namespace errands::testing
