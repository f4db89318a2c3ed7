#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace errands {

// Services of the machine the game runs on: network reachability, quitting, screen sleep, opening URLs.
class Device {
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // True when an interface other than loopback is up and running. The system is asked at most once a second;
    // in between, the last answer is given.
    bool isNetworkReachable() const;
    // Tests: what is asked instead of the system, and the clock (in seconds) of the once-a-second rule
    // (a steady clock unless set). Setting either forgets the last answer.
    void setReachabilityProbe(std::function<bool()> probe);
    void setClock(std::function<double()> clock);
    // Tests force a value; nullopt goes back to the real check.
    void overrideReachability(std::optional<bool> value);

    // Quit the application: sets a flag the frame loop reads. Safe from any thread.
    void quit();
    bool quitRequested() const;

    // The player went away from the game: its window lost the focus or was minimised, or the page's tab was
    // hidden. Counted, so what pauses on it tells a new time away from one it has seen.
    void noteAway() { ++timesAway_; }
    std::uint64_t timesAway() const { return timesAway_; }

    // Full screen or a window; the window layer follows it (and switches it on its own full-screen key).
    void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    bool fullScreen() const { return fullScreen_; }

    // A touch build (Android): its back key is the system's, and holding it may quit. The desktop's Escape never
    // quits on its own.
    bool isTouchBuild() const { return touchBuild_; }
    void setTouchBuild(bool touch) { touchBuild_ = touch; }

    // Screen sleep timeout; the window layer reads it.
    void setNeverSleep(bool neverSleep);
    bool neverSleep() const;

    // Opens a URL in the desktop's browser or store. Only http://, https:// and market:// URLs of at most 2,048
    // characters, all of them URL characters (letters, digits, -._~:/?#[]@!$&()*+,;= and %-escapes), are accepted;
    // anything else is refused with a warning before anything is started. The opener program is started
    // directly (no shell) with the URL as its only argument. Returns whether it was started.
    bool openUrl(std::string_view url);
    // Tests replace the launcher so nothing is spawned; it receives the accepted URL. nullptr restores the opener.
    void setUrlLauncher(std::function<bool(const std::string& url)> launcher);
    // The program started by openUrl, looked up in PATH ("xdg-open" by default).
    void setOpenerProgram(std::string program);

private:
    static bool interfaceIsUp();

    std::optional<bool> reachabilityOverride_;
    std::function<bool()> probe_;
    std::function<double()> clock_;
    mutable std::optional<double> askedAt_;
    mutable bool reachable_ = false;
    std::atomic<bool> quitRequested_{false};
    bool neverSleep_ = false;
    bool fullScreen_ = false;
    std::uint64_t timesAway_ = 0;
#ifdef __ANDROID__
    bool touchBuild_ = true;
#else
    bool touchBuild_ = false;
#endif
    std::function<bool(const std::string&)> launcher_;
    std::string opener_ = "xdg-open";
};

} // namespace errands
