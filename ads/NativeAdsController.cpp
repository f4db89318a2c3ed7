/*
 * Ties ad requests to a panel being switched on and off. Both hooks read the stored switches
 * afresh, so a changed switch counts from the next show or hide.
 */
#include "ads/NativeAdsController.h"

#include "ads/AddsCalling.h"
#include "flow/AdRequest.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"

namespace errands {

namespace {
// The hook works for "AmazonAds" 0 only, like the policy it calls.
bool hookOn(const Component& c) {
    const PrefsStore& prefs = c.engine().prefs();
    return prefs.getInt(PrefKeys::AmazonAds) == 0 && prefs.getInt(PrefKeys::Pop) == 1;
}
} // namespace

void NativeAdsController::onEnable() {
    if (!hookOn(*this)) {
        return;
    }
    if (atBreak) {
        AdRequest::forBreak();
    } else {
        AddsCalling::Show_Ads();
    }
}

void NativeAdsController::onDisable() {
    if (hookOn(*this)) {
        // The old banners go before the new one is requested.
        AddsCalling::Remove_Banner();
        AddsCalling::Top_Banner();
    }
}

} // namespace errands
