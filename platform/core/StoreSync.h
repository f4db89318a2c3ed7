#pragma once

// Makes the preference store's committed writes last. On the desktop SQLite's own sync has done that before a
// write returns, so there is nothing left to do. In a browser the files live in memory until they are copied to
// the browser's IndexedDB, which only ends when its callback runs (StoreSyncBrowser.cpp).
namespace errands {

#ifdef __EMSCRIPTEN__
// Asks for the saves folder to be copied to IndexedDB; several asks while a copy runs make one more copy after it.
void syncStoreFiles();
#else
inline void syncStoreFiles() {}
#endif

} // namespace errands
