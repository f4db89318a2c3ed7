/*
 * Serves assets that live inside another file, named as container#part. find() in the header comes
 * here on a cache miss; readPart splits the name, picks the reader registered for the asset type
 * and the container's extension, and returns its data for find() to cache. The reader table is
 * shared by the whole program and guarded by a mutex.
 */
#include "platform/core/AssetLibrary.h"

#include "platform/core/Log.h"

#include <map>
#include <mutex>
#include <utility>

namespace errands {

namespace {
struct PartReaders {
    std::mutex mutex;
    std::map<std::pair<std::type_index, std::string>, AssetLibrary::PartReader> byKind;
};

PartReaders& partReaders() {
    static PartReaders readers;
    return readers;
}
} // namespace

void AssetLibrary::addPartReader(std::type_index type, std::string extension, PartReader reader) {
    PartReaders& r = partReaders();
    std::lock_guard lock(r.mutex);
    r.byKind.insert_or_assign({type, std::move(extension)}, std::move(reader));
}

std::shared_ptr<const void> AssetLibrary::readPart(std::type_index type, const char* kind, const std::string& name,
                                                   std::string& error) {
    const std::size_t hash = name.find('#');
    const std::string container = name.substr(0, hash);
    // The split is at the first '#', so a part name may hold further ones: "a.glb#x#y" gives
    // container "a.glb" and part "x#y".
    const std::string part = name.substr(hash + 1);
    const std::size_t dot = container.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : container.substr(dot);
    PartReader reader;
    {
        PartReaders& r = partReaders();
        std::lock_guard lock(r.mutex);
        if (auto it = r.byKind.find({type, extension}); it != r.byKind.end()) {
            // Copied so that the lock is released before the reader runs. A reader receives the
            // library and may look up another part through it, which would lock this non-recursive
            // mutex again.
            reader = it->second;
        }
    }
    if (!reader) {
        error = std::string("no ") + kind + " " + inQuotes(name) + ": a " + kind + " cannot come from inside " +
                inQuotes(container);
        return nullptr;
    }
    auto data = reader(*this, container, part, error);
    if (!data && error.empty()) {
        error = std::string("no ") + kind + " " + inQuotes(part) + " in " + inQuotes(container);
    }
    return data;
}

} // namespace errands
