#include "platform/core/DevicePlatform.h"

#include "platform/core/Log.h"

#include <emscripten/emscripten.h>

namespace errands {

namespace {

// A new tab, opened while the click that asked for it still counts as the player's gesture. Where the browser
// blocks it all the same, the tab opens on the player's next press instead of being lost. 1 opened, 2 deferred.
EM_JS(int, openInNewTab, (const char* address), {
    var url = UTF8ToString(address);
    var tab = window.open(url, "_blank");
    if (tab) {
        tab.opener = null;
        return 1;
    }
    var once = function() {
        document.removeEventListener("pointerup", once, true);
        var later = window.open(url, "_blank");
        if (later) {
            later.opener = null;
        }
    };
    document.addEventListener("pointerup", once, true);
    return 2;
});

EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });

} // namespace

bool platformNetworkReachable() {
    return browserOnline() != 0;
}

bool platformOpenUrl(const std::string&, const std::string& url) {
    if (openInNewTab(url.c_str()) == 2) {
        Log::info("Device: the browser held back the new tab for " + url + "; it opens on the next press");
    }
    return true;
}

} // namespace errands
