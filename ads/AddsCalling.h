#pragma once

namespace errands {

// The ad placement policy: which ad is requested from which network at the game's fixed moments, by the persisted
// switches "Show_Ads", "banner", "POP" and "AmazonAds". Every request is fire-and-forget; nothing waits for an ad
// and no reward is granted. A request throws when an adapter it needs is missing (MissingReference); the flow's
// callers catch and ignore that.
class AddsCalling {
public:
    AddsCalling() = delete;

    // The standard ad: the full-screen part by "Show_Ads" (0 a video ad, 1 the placement network's interstitial),
    // then the top banner when "banner" is 1 or 2 and "POP" is 1.
    static void Show_Ads();
    // The placement network's rewarded video once "POP" is 1, a video ad before.
    static void Show_Rewarded_Ads();
    // A new top banner of the placement network, once "POP" is 1.
    static void Top_Banner();
    // Hides the placement network's banner, and the mediation banner if it is showing.
    static void Remove_Banner();
    // Opens the game's own store page.
    static void Show_Rating();
    // Opens the maker's page (AddIds::MoreGamesURL).
    static void More_Games();
    // No effect in this build.
    static void Pannels_Banner();
    static void Amazon_Show_Ads();
};

} // namespace errands
