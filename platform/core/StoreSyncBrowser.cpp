#include "platform/core/StoreSync.h"

#include <emscripten/emscripten.h>

namespace errands {

// The copying is the page's (errandsSaves in the page's script): it counts the writes asked for and those whose
// copy has called back, which is when they are saved.
EM_JS(void, requestStoreSync, (), {
    if (Module.errandsSaves) {
        Module.errandsSaves.request();
    }
});

void syncStoreFiles() {
    requestStoreSync();
}

} // namespace errands
