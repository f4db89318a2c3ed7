#include "flow/AdRequest.h"

#include "ads/AddsCalling.h"
#include "platform/Log.h"

#include <exception>
#include <string>

namespace errands {

void AdRequest::standard() {
    try {
        AddsCalling::Show_Ads();
    } catch (const std::exception& e) {
        Log::warning(std::string("standard ad request failed: ") + e.what());
    } catch (...) {
        Log::warning("standard ad request failed");
    }
}

} // namespace errands
