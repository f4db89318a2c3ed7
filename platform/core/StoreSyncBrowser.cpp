/*
 * Carries store values between C++ and the page's errandsSaves object through small JavaScript
 * functions. keepStoreValue() sends out one key at a time, while takeKeptStoreValues() copies the
 * page's kept list by index and then empties it. When the page has no errandsSaves, writes do
 * nothing and the list reads as empty.
 */
#include "platform/core/StoreSync.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace errands {

namespace {

// The keeping is the page's (errandsSaves in the page's script): one IndexedDB write per key, counted as asked for
// and as saved once its transaction has completed.
EM_JS(void, keepInt, (const char* key, int value, int raise), {
    if (Module.errandsSaves) {
        Module.errandsSaves.keep(UTF8ToString(key), value, !!raise);
    }
});
EM_JS(void, keepText, (const char* key, const char* value), {
    if (Module.errandsSaves) {
        Module.errandsSaves.keep(UTF8ToString(key), UTF8ToString(value), false);
    }
});
// Zero without a list, so the loop never reaches the index readers below, which don't check for
// one.
EM_JS(int, keptCount, (),
      { return Module.errandsSaves && Module.errandsSaves.kept ? Module.errandsSaves.kept.length : 0; });
// The string is allocated on the C heap and must be freed by the caller, which takeText() does.
EM_JS(char*, keptKey, (int i), { return stringToNewUTF8(String(Module.errandsSaves.kept[i][0])); });
EM_JS(int, keptIsInt, (int i), { return typeof Module.errandsSaves.kept[i][1] == "number" ? 1 : 0; });
// `| 0` forces a 32-bit integer: 2.7 gives 2.
EM_JS(int, keptInt, (int i), { return Module.errandsSaves.kept[i][1] | 0; });
EM_JS(char*, keptText, (int i), { return stringToNewUTF8(String(Module.errandsSaves.kept[i][1])); });
EM_JS(void, forgetKept, (), {
    if (Module.errandsSaves) {
        Module.errandsSaves.kept = [];
    }
});

// Takes ownership of `text`, copying it before the free; null gives "".
std::string takeText(char* text) {
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

} // namespace

void keepStoreValue(std::string_view key, const StoreValue& value, bool raise) {
    // A string_view need not end in a zero byte, which the JavaScript side relies on.
    const std::string name(key);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        keepInt(name.c_str(), *number, raise ? 1 : 0);
    } else {
        keepText(name.c_str(), std::get<std::string>(value).c_str());
    }
}

std::vector<KeptStoreValue> takeKeptStoreValues() {
    std::vector<KeptStoreValue> kept;
    const int count = keptCount();
    kept.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string key = takeText(keptKey(i));
        // The type is asked first, since either reader would convert the other kind.
        if (keptIsInt(i) != 0) {
            kept.push_back({std::move(key), StoreValue(static_cast<std::int32_t>(keptInt(i)))});
        } else {
            kept.push_back({std::move(key), StoreValue(takeText(keptText(i)))});
        }
    }
    forgetKept();
    return kept;
}

} // namespace errands
