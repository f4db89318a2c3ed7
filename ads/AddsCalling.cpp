#include "ads/AddsCalling.h"

#include "platform/Log.h"

#include <string>

namespace errands {

namespace {
void request(std::string_view what) {
    if (AddsCalling::backend) {
        AddsCalling::backend(what);
        return;
    }
    Log::info(std::string("no ad network in this build: ") + std::string(what) + " not shown");
}
} // namespace

void AddsCalling::Show_Ads() {
    request("standard ad");
}

void AddsCalling::Show_Rewarded_Ads() {
    request("rewarded ad");
}

} // namespace errands
