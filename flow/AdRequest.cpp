/*
 * Runs each ad call directly on the caller's stack and turns whatever it throws into a log
 * warning, so the caller simply continues with its next statement.
 */
#include "flow/AdRequest.h"

#include "ads/AddsCalling.h"
#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace errands {

namespace {
void fireAndForget(void (*request)(), const char* what) {
    try {
        request();
    } catch (const std::exception& e) {
        Log::warning(std::string(what) + " ad request failed: " + e.what());
    } catch (...) {
        // Something not derived from std::exception has no message to add.
        Log::warning(std::string(what) + " ad request failed");
    }
}
} // namespace

void AdRequest::standard() {
    fireAndForget(&AddsCalling::Show_Ads, "standard");
}

void AdRequest::rewarded() {
    fireAndForget(&AddsCalling::Show_Rewarded_Ads, "rewarded");
}

} // namespace errands
