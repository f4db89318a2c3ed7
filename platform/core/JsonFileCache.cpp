#include "platform/core/JsonFileCache.h"

#include "platform/core/JsonInput.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

namespace errands {

std::shared_ptr<const nlohmann::json> JsonFileCache::get(const std::filesystem::path& file) {
    struct Entry {
        std::string text;
        std::shared_ptr<const nlohmann::json> json;
    };
    static std::mutex mutex;
    // By the path's text: comparing paths goes element by element, and every load looks each of its files up.
    static std::unordered_map<std::string, Entry> cache;
    constexpr std::size_t kMaxFiles = 256;

    // One read of the whole file rather than a character at a time, through C's streams: the gameplay scene and
    // its parts are read for every errand, and a C++ stream costs more to set up than the read of a small file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        return nullptr;
    }
    std::string text;
    if (std::fseek(in.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(in.get());
        std::rewind(in.get());
        if (size > 0) {
            text.resize(static_cast<std::size_t>(size));
            text.resize(std::fread(text.data(), 1, text.size(), in.get()));
        }
    }
    // A stream that cannot seek (or grew meanwhile) is read to its end.
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) {
        text.append(chunk, n);
    }
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(file.native()); it != cache.end() && it->second.text == text) {
            return it->second.json;
        }
    }
    auto json = std::make_shared<const nlohmann::json>(parseJsonInput(text));
    std::lock_guard lock(mutex);
    if (cache.size() >= kMaxFiles) {
        cache.clear();
    }
    cache[file.native()] = Entry{std::move(text), json};
    return json;
}

} // namespace errands
