#include "platform/core/Device.h"

#include "platform/core/DevicePlatform.h"
#include "platform/core/Log.h"

#include <array>
#include <cctype>
#include <cstdio>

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

bool isAllowedUrl(std::string_view url) {
    constexpr std::array<std::string_view, 3> schemes{"http://", "https://", "market://"};
    bool schemeOk = false;
    for (auto scheme : schemes) {
        if (startsWithIgnoringCase(url, scheme) && url.size() > scheme.size()) {
            schemeOk = true;
        }
    }
    if (!schemeOk) {
        return false;
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// The URL as it appears in the log: control characters escaped, so a refused URL cannot forge log lines.
std::string printable(std::string_view url) {
    std::string out;
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

bool Device::isNetworkReachable() const {
    if (reachabilityOverride_) {
        return *reachabilityOverride_;
    }
    return platformNetworkReachable();
}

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
    if (!isAllowedUrl(url)) {
        Log::warning("Device: refused to open \"" + printable(url) +
                     "\" (only http://, https:// and market:// URLs without spaces or control characters)");
        return false;
    }
    const std::string accepted(url);
    try {
        if (launcher_) {
            return launcher_(accepted);
        }
        return platformOpenUrl(opener_, accepted);
    } catch (const std::exception& e) {
        Log::warning("Device: could not open " + accepted + ": " + e.what());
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
