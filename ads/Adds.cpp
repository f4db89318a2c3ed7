#include "ads/Adds.h"

#include "ads/AddIds.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"

namespace errands {

void Adds::awake() {
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(PrefKeys::Banner, SmartBanner ? 1 : (TopBanner ? 2 : 0));
    prefs.setInt(PrefKeys::AmazonAds, 0);
    prefs.setInt(PrefKeys::ShowAds, 0);
}

void Adds::start() {
    if (claimPersistent(instance, *this)) {
        // A build fault worth seeing once per run; only the key is named, never its value.
        for (const auto& key : AddIds::malformedSettings()) {
            Log::warning("build setting " + inQuotes(key) + " is missing or not of the form the ad network expects");
        }
    }
    engine().device().setNeverSleep(true);
}

void Adds::describe(TypeBuilder<Adds>& t) {
    t.field("SmartBanner", &Adds::SmartBanner).field("TopBanner", &Adds::TopBanner).field("IsAmazon", &Adds::IsAmazon);
}

} // namespace errands
