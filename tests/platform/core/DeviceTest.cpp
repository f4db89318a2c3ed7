/*
 * Checks how `Device` opens URLs, reports whether the network can be reached, and keeps its quit
 * and sleep flags. Most tests replace the system underneath with a launcher callback, a different
 * opener program, a hand-set clock or a counting probe, so no browser opens and no real second has
 * to pass. Refusals and failures are observed through the captured log as well as the return
 * value. The reaping test is the exception: it starts a real program and looks for it in `/proc`,
 * which ties it to Linux.
 */
#include "platform/core/Device.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace errands {
namespace {

TEST(DeviceTest, OpenUrlAcceptsOnlyWebAndStoreUrls) {
    struct Case {
        std::string url;
        bool accepted;
        std::string shown; // how a refused URL is named in the warning
    };
    // The part before the padding is 20 characters long, so this URL has exactly 2048, the longest
    // accepted. With one more it is refused, and the warning shows just its first 200.
    const std::string longest = "https://example.com/" + std::string(2048 - 20, 'a');
    const std::vector<Case> cases{
        {"http://example.com", true, ""},
        {"https://example.com/path?q=1&x=%20#top", true, ""},
        {"market://details?id=com.example.errands", true, ""},
        {"market://dev?id=Family+Errands+Studio", true, ""},
        {"HTTPS://EXAMPLE.COM", true, ""},
        {"https://example.com/a;b=$c&d=(e)*!,~_.-[::1]@x", true, ""},
        {longest, true, ""},
        {longest + "a", false, "https://example.com/" + std::string(200 - 20, 'a')},
        {"https://example.com/caf\xc3\xa9", false, "https://example.com/caf\xc3\xa9"},
        {"javascript:alert(1)", false, "javascript:alert(1)"},
        {"file:///etc/passwd", false, "file:///etc/passwd"},
        {"ftp://example.com", false, "ftp://example.com"},
        {"market:details?id=x", false, "market:details?id=x"},
        {"http:/example.com", false, "http:/example.com"},
        {"http://", false, "http://"},
        {"", false, ""},
        {" http://example.com", false, " http://example.com"},
        {"http://x y", false, "http://x y"},
        {"https://a\nb", false, "https://a\\nb"},
        {"https://a\tb", false, "https://a\\tb"},
        {"https://a\x7f", false, "https://a\\x7f"},
        {std::string("https://a\0b", 11), false, "https://a\\x00b"},
        {"--help http://example.com", false, "--help http://example.com"},
        {"https://x/\"onload", false, "https://x/\"onload"},
        {"https://x/'$(id)'", false, "https://x/'$(id)'"},
        {"https://x/`id`", false, "https://x/`id`"},
        {"https://x/<a>", false, "https://x/<a>"},
        {"https://x/{a}", false, "https://x/{a}"},
        {"https://x/a|b", false, "https://x/a|b"},
        {"https://x/a\\b", false, "https://x/a\\b"},
        {"https://x/a^b", false, "https://x/a^b"},
        {"https://x/50%", false, "https://x/50%"},
        {"https://x/%zz", false, "https://x/%zz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Device, launch list and log capture are new for each case, so the counts below belong to
        // one URL.
        Device device;
        std::vector<std::string> launched;
        device.setUrlLauncher([&](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        Log::Capture capture;
        EXPECT_EQ(device.openUrl(c.url), c.accepted);
        const auto warnings = capture.texts(LogLevel::Warning);
        if (c.accepted) {
            // The launcher gets the URL exactly as it was passed in, with capitals and escapes
            // unchanged.
            EXPECT_EQ(launched, std::vector<std::string>{c.url});
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_TRUE(launched.empty());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("\"" + c.shown + "\""), std::string::npos) << warnings[0];
            EXPECT_LT(warnings[0].size(), 400u) << "a refused URL is shown cut";
            // A line break from the URL must not reach the log, where it could pass for the start
            // of another entry.
            EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
        }
    }
}

TEST(DeviceTest, OpenUrlReportsTheLauncherResult) {
    Device device;
    device.setUrlLauncher([](const std::string&) { return false; });
    EXPECT_FALSE(device.openUrl("https://example.com"));
}

TEST(DeviceTest, FailedSpawnIsAWarning) {
    Device device;
    // With no launcher set, `openUrl()` starts this program. As no such program exists, the
    // failure has to be known before the call returns for the result to be false.
    device.setOpenerProgram("errands-no-such-opener");
    Log::Capture capture;
    EXPECT_FALSE(device.openUrl("https://example.com"));
    const auto warnings = capture.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("errands-no-such-opener"), std::string::npos);
    EXPECT_NE(warnings[0].find("https://example.com"), std::string::npos);
}

// Children of this process, from /proc (empty when none is left, zombies included).
std::vector<int> childProcesses() {
    std::vector<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        // A stat line looks like `4711 (true) Z 4700 ...`. The name in brackets can itself hold
        // spaces or brackets, so parsing starts two characters after the last `)`, at the state,
        // and the parent's number comes next.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        fields >> state >> parent;
        if (parent == getpid()) {
            // The conversion is reached just for entries whose parent is this process. Names such
            // as `self` describe this process itself, have another parent, and so never get to
            // `stoi`.
            children.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return children;
}

TEST(DeviceTest, SpawnedOpenerIsReaped) {
    Device device;
    device.setOpenerProgram("true"); // a real program that exits at once
    ASSERT_TRUE(device.openUrl("https://example.com"));
    // Not a timing check: only waits, generously, for the opener to end and be reaped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A child that has ended but hasn't been waited for still has a `/proc` entry, so an empty
    // list proves that it was reaped and not just that it exited.
    while (!childProcesses().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(childProcesses().empty());
}

TEST(DeviceTest, ReachabilityOverride) {
    Device device;
    const bool real = device.isNetworkReachable();
    device.overrideReachability(true);
    EXPECT_TRUE(device.isNetworkReachable());
    device.overrideReachability(false);
    EXPECT_FALSE(device.isNetworkReachable());
    // An empty value lifts the override, and answers come from the system again.
    device.overrideReachability(std::nullopt);
    EXPECT_EQ(device.isNetworkReachable(), real);
}

TEST(DeviceTest, ReachabilityIsAskedOfTheSystemAtMostOnceASecond) {
    Device device;
    double now = 100;
    int asked = 0;
    bool up = true;
    // Clock and probe hold references to the locals, so the changes made in the loop below reach
    // the device without setting them again.
    device.setClock([&] { return now; });
    device.setReachabilityProbe([&] {
        ++asked;
        return up;
    });
    // Sixty frames a second for three seconds, the network going down after one and a half.
    int sawDownAtFrame = -1;
    for (int frame = 0; frame < 180; ++frame) {
        now = 100 + frame / 60.0;
        up = frame < 90;
        if (!device.isNetworkReachable() && sawDownAtFrame < 0) {
            sawDownAtFrame = frame;
        }
    }
    // The probe runs at frames 0, 60 and 120, when the clock reads 100, 101 and 102. The network
    // goes down at frame 90, but the answer from frame 60 is reused until frame 120, half a second
    // later.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(sawDownAtFrame, 120) << "a change shows within a second";
}

TEST(DeviceTest, QuitAndNeverSleepFlags) {
    Device device;
    EXPECT_FALSE(device.quitRequested());
    EXPECT_FALSE(device.neverSleep());
    // `quit()` just records the request, which is why the test can go on and read the flag
    // afterwards.
    device.quit();
    device.setNeverSleep(true);
    EXPECT_TRUE(device.quitRequested());
    EXPECT_TRUE(device.neverSleep());
    device.setNeverSleep(false);
    EXPECT_FALSE(device.neverSleep());
}

} // namespace
} // namespace errands
