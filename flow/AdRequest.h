#pragma once

namespace errands {

// The game flow's ad requests: fire and forget. Whatever the ad layer throws is logged and dropped, so an ad
// never holds up or breaks the game flow.
class AdRequest {
public:
    AdRequest() = delete;
    // AddsCalling::Show_Ads, failures ignored.
    static void standard();
    // AddsCalling::Show_Rewarded_Ads, failures ignored; nothing waits for it and no reward follows.
    static void rewarded();
};

} // namespace errands
