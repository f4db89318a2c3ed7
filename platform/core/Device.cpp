/*
 * Answers questions about the machine and decides which URLs may leave the game, leaving the
 * system calls to the platform functions. A reachability query takes the override first, then an
 * answer less than a second old, and only then the probe or the platform. A URL passes the refusal
 * check before it reaches the launcher or the platform opener, and both a refusal and a standard
 * exception end as a warning and false. The quit flag is atomic, while the other settings are
 * plain fields without a lock.
 */
#include "platform/core/Device.h"

#include "platform/core/DevicePlatform.h"
#include "platform/core/Log.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace errands {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

constexpr std::size_t kMaxUrlLength = 2048;

bool isHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters a URL may hold as it is (RFC 3986: unreserved, reserved and "%" for escapes), without the
// single quote: the opener is often a shell script, and no store or web link of ours needs one.
bool isUrlCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // strchr also finds the terminating zero of its list, so a zero character is ruled out first;
    // otherwise it would count as allowed.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&()*+,;=%", c) != nullptr;
}

// Why the URL is refused; empty when it may be opened.
std::string refusal(std::string_view url) {
    if (url.size() > kMaxUrlLength) {
        return "longer than " + withThousands(kMaxUrlLength) + " characters";
    }
    constexpr std::array<std::string_view, 3> schemes{"http://", "https://", "market://"};
    bool schemeOk = false;
    for (auto scheme : schemes) {
        if (startsWithIgnoringCase(url, scheme) && url.size() > scheme.size()) {
            schemeOk = true;
        }
    }
    if (!schemeOk) {
        return "only http://, https:// and market:// URLs are opened";
    }
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!isUrlCharacter(c)) {
            std::array<char, 8> code{};
            std::snprintf(code.data(), code.size(), "0x%02x", c);
            return "character " + std::string(code.data()) + " at " + std::to_string(i) +
                   " is not allowed in a URL (escape it with %)";
        }
        if (c == '%' && (i + 2 >= url.size() || !isHexDigit(static_cast<unsigned char>(url[i + 1])) ||
                         !isHexDigit(static_cast<unsigned char>(url[i + 2])))) {
            return "\"%\" at " + std::to_string(i) + " is not followed by two hex digits";
        }
    }
    return {};
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool Device::isNetworkReachable() const {
    if (reachabilityOverride_) {
        return *reachabilityOverride_;
    }
    // Asking the system opens a netlink socket: once a second is plenty for a "no internet" gate.
    const double now = clock_ ? clock_() : steadySeconds();
    // Asks again when there is no answer yet, when a second has passed, or when the clock went
    // back: after a jump from 50 to 3 the old answer would otherwise hold until 51.
    if (!askedAt_ || now - *askedAt_ >= 1.0 || now < *askedAt_) {
        askedAt_ = now;
        reachable_ = probe_ ? probe_() : interfaceIsUp();
    }
    return reachable_;
}

void Device::setReachabilityProbe(std::function<bool()> probe) {
    probe_ = std::move(probe);
    askedAt_.reset();
}

void Device::setClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    askedAt_.reset();
}

bool Device::interfaceIsUp() {
    return platformNetworkReachable();
}

// Leaves the cached answer and its time alone, so after nullopt an answer less than a second old
// is still given.
void Device::overrideReachability(std::optional<bool> value) {
    reachabilityOverride_ = value;
}

void Device::quit() {
    quitRequested_.store(true);
}

bool Device::quitRequested() const {
    return quitRequested_.load();
}

void Device::setNeverSleep(bool neverSleep) {
    neverSleep_ = neverSleep;
}

bool Device::neverSleep() const {
    return neverSleep_;
}

bool Device::openUrl(std::string_view url) {
    // Checked before anything is started: the opener only ever sees a well-formed, bounded URL.
    if (const std::string why = refusal(url); !why.empty()) {
        Log::warning("Device: refused to open " + inQuotes(url) + ": " + why);
        return false;
    }
    const std::string accepted(url);
    try {
        if (launcher_) {
            return launcher_(accepted);
        }
        return platformOpenUrl(opener_, accepted);
    } catch (const std::exception& e) {
        Log::warning("Device: could not open " + inQuotes(accepted) + ": " + e.what());
        return false;
    }
}

void Device::setUrlLauncher(std::function<bool(const std::string& url)> launcher) {
    launcher_ = std::move(launcher);
}

void Device::setOpenerProgram(std::string program) {
    opener_ = std::move(program);
}

} // namespace errands
