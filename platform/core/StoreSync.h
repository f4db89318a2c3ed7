#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Makes the preference store's committed writes last. On the desktop SQLite's own sync has done that before a
// write returns, so there is nothing left to do. In a browser the store's file lives in memory: each written key
// is kept in the browser's IndexedDB on its own (StoreSyncBrowser.cpp), so that two tabs of one profile merge
// their saves key by key instead of one tab's copy of the whole file replacing the other's.
namespace errands {

using StoreValue = std::variant<std::int32_t, std::string>;

struct KeptStoreValue {
    std::string key;
    StoreValue value;
};

#ifdef __EMSCRIPTEN__
// Keeps `value` under `key`; with `raise` the browser keeps the higher of it and the int kept there (another tab's).
void keepStoreValue(std::string_view key, const StoreValue& value, bool raise);
// The keys kept, read back whole before the game started (empty once taken).
std::vector<KeptStoreValue> takeKeptStoreValues();
#else
inline void keepStoreValue(std::string_view, const StoreValue&, bool) {}
inline std::vector<KeptStoreValue> takeKeptStoreValues() {
    return {};
}
#endif

} // namespace errands
