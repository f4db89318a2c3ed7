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
    const std::vector<Case> cases{
        {"http://example.com", true, ""},
        {"https://example.com/path?q=1&x=%20#top", true, ""},
        {"market://details?id=com.example.errands", true, ""},
        {"HTTPS://EXAMPLE.COM", true, ""},
        {"https://example.com/caf\xc3\xa9", true, ""},
        {"javascript:alert(1)", false, "javascript:alert(1)"},
        {"file:///etc/passwd", false, "file:///etc/passwd"},
        {"ftp://example.com", false, "ftp://example.com"},
        {"market:details?id=x", false, "market:details?id=x"},
        {"http:/example.com", false, "http:/example.com"},
        {"http://", false, "http://"},
        {"", false, ""},
        {" http://example.com", false, " http://example.com"},
        {"http://x y", false, "http://x y"},
        {"https://a\nb", false, "https://a\\x0ab"},
        {"https://a\tb", false, "https://a\\x09b"},
        {"https://a\x7f", false, "https://a\\x7f"},
        {std::string("https://a\0b", 11), false, "https://a\\x00b"},
        {"--help http://example.com", false, "--help http://example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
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
            EXPECT_EQ(launched, std::vector<std::string>{c.url});
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_TRUE(launched.empty());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("\"" + c.shown + "\""), std::string::npos) << warnings[0];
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
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        fields >> state >> parent;
        if (parent == getpid()) {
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
    device.overrideReachability(std::nullopt);
    EXPECT_EQ(device.isNetworkReachable(), real);
}

TEST(DeviceTest, QuitAndNeverSleepFlags) {
    Device device;
    EXPECT_FALSE(device.quitRequested());
    EXPECT_FALSE(device.neverSleep());
    device.quit();
    device.setNeverSleep(true);
    EXPECT_TRUE(device.quitRequested());
    EXPECT_TRUE(device.neverSleep());
    device.setNeverSleep(false);
    EXPECT_FALSE(device.neverSleep());
}

} // namespace
} // namespace errands
