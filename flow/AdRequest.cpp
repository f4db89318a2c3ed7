/*
 * Runs the ad layer's two callbacks so that an unset one does nothing and a throwing one costs the
 * game no more than a log line.
 */
#include "flow/AdRequest.h"

#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace errands {

namespace {
void fireAndForget(const std::function<void()>& request, const char* what) {
    if (!request) {
        return;
    }
    try {
        request();
    } catch (const std::exception& e) {
        Log::warning(std::string(what) + " ad request failed: " + e.what());
    } catch (...) {
        Log::warning(std::string(what) + " ad request failed");
    }
}
} // namespace

void AdRequest::standard() {
    fireAndForget(AdRequest::showStandard, "standard");
}

void AdRequest::rewarded() {
    fireAndForget(AdRequest::showRewarded, "rewarded");
}

void AdRequest::atBreak() {
    if (!breakRequested_) {
        return;
    }
    // The mark is cleared before the request, so several marks made during one errand give one ad.
    breakRequested_ = false;
    standard();
}

} // namespace errands
