/*
 * Asks a POSIX system about its network interfaces and starts the program that shows a URL. The
 * two functions share no state. The opener runs as a child process that is waited for on a
 * detached thread, so the caller normally goes on at once.
 */
#include "platform/core/DevicePlatform.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <system_error>
#include <thread>

extern char** environ;

namespace errands {

bool platformNetworkReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* entry = list; entry != nullptr && !reachable; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        reachable = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return reachable;
}

bool platformOpenUrl(const std::string& opener, const std::string& url) {
    std::string program = opener;
    std::string argument = url;
    // argv wants writable characters and a closing null, hence the two string copies; its first
    // entry is the program's own name.
    std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Failure comes back as the return value, not in errno, so rc is what strerror gets.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::warning("Device: could not start " + inQuotes(opener) + " to open " + inQuotes(url) + ": " +
                     std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends so no zombie is left.
    const auto reap = [pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR, and then it starts over; any other error
        // ends it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    try {
        std::thread(reap).detach();
    } catch (const std::system_error&) {
        reap(); // No thread to spare: wait here (the opener hands the URL over and ends).
    }
    return true;
}

} // namespace errands
