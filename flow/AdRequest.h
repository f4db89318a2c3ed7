#pragma once

#include <functional>

namespace errands {

// The game flow's ad requests: fire and forget. Whatever the ad layer throws is logged and dropped, so an ad
// never holds up or breaks the game flow.
class AdRequest {
public:
    AdRequest() = delete;
    // The standard ad (the ad layer's Show_Ads), failures ignored.
    static void standard();
    // The rewarded ad (the ad layer's Show_Rewarded_Ads), failures ignored; nothing waits for it and no reward
    // follows.
    static void rewarded();

    // Full-screen ads come only at a break between two errands. A panel that asks for one (the pause, completion
    // and game-over panels' ad hook) marks it for the break; the game flow then calls atBreak as it leaves one
    // errand for the next (or the same again), with the loading screen up: the standard ad is requested there,
    // once, if one was marked.
    static void forBreak() { breakRequested_ = true; }
    static void atBreak();

    // What the two requests call. The ad layer sits above this folder, so the game's registration sets them;
    // unset, a request does nothing.
    static inline std::function<void()> showStandard;
    static inline std::function<void()> showRewarded;

private:
    static inline bool breakRequested_ = false;
};

} // namespace errands
