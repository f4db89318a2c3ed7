#pragma once

#include <functional>
#include <string_view>

namespace errands {

// The ad requests the game flow makes. The ad networks are not in this build yet: each request goes to
// `backend`, which by default only logs that no ad network is available. Callers in the flow catch and
// ignore whatever a request throws; nothing waits for an ad.
class AddsCalling {
public:
    AddsCalling() = delete;

    static void Show_Ads();
    static void Show_Rewarded_Ads();

    static inline std::function<void(std::string_view request)> backend;
};

} // namespace errands
