#pragma once

#include <string>

// What Device asks of the operating system, one source per kind of machine: DevicePosix.cpp on the desktop,
// DeviceBrowser.cpp in a web browser.
namespace errands {

// True when the machine can reach the network (an interface other than loopback up and running; in a browser,
// its online flag).
bool platformNetworkReachable();
// Hands an accepted URL to whatever shows it (the desktop's opener program; in a browser, a new tab). Returns
// whether it was handed over; failures are logged.
bool platformOpenUrl(const std::string& opener, const std::string& url);

} // namespace errands
