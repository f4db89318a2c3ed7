/*
 * Reads typed values out of parsed JSON while tracking the key path to the current node. Going
 * down with at() makes a new reader on the child with a longer path, and the typed reads check the
 * JSON kind before converting. Failures meet in fail(), which throws through the load context, so
 * code after a failed check does not run. Readers hold references: the JSON and the context must
 * outlive them.
 */
#include "platform/core/AssetReader.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"

#include <fstream>
#include <sstream>

namespace errands {

void AssetReader::fail(const std::string& what) const {
    ctx_.fail(path_.empty() ? what : path_ + ": " + what);
}

void AssetReader::expectObject(std::initializer_list<std::string_view> keys) const {
    if (!json_.is_object()) {
        fail("expected a JSON object, got " + jsonKind(json_));
    }
    for (auto it = json_.begin(); it != json_.end(); ++it) {
        bool known = false;
        for (auto k : keys) {
            known = known || k == it.key();
        }
        if (!known) {
            fail("unknown key " + inQuotes(it.key()));
        }
    }
}

void AssetReader::expectArray() const {
    if (!json_.is_array()) {
        fail("expected an array, got " + jsonKind(json_));
    }
}

bool AssetReader::has(std::string_view key) const {
    return json_.is_object() && json_.contains(key);
}

AssetReader AssetReader::at(std::string_view key) const {
    if (!has(key)) {
        fail("missing key " + inQuotes(key));
    }
    // The check above matters: indexing const JSON with a missing key is undefined.
    return AssetReader(json_[std::string(key)], ctx_, childPath(key));
}

AssetReader AssetReader::at(std::size_t index) const {
    return AssetReader(json_.at(index), ctx_, childPath(index));
}

double AssetReader::number() const {
    if (!json_.is_number()) {
        fail("expected a number, got " + jsonKind(json_));
    }
    return json_.get<double>();
}

double AssetReader::number(std::string_view key) const {
    return at(key).number();
}

double AssetReader::number(std::string_view key, double fallback) const {
    // The fallback covers only a missing key; a present one of the wrong kind, null included,
    // still fails.
    return has(key) ? number(key) : fallback;
}

bool AssetReader::boolean(std::string_view key, bool fallback) const {
    if (!has(key)) {
        return fallback;
    }
    AssetReader r = at(key);
    if (!r.json_.is_boolean()) {
        r.fail("expected a bool, got " + jsonKind(r.json_));
    }
    return r.json_.get<bool>();
}

std::string AssetReader::string() const {
    if (!json_.is_string()) {
        fail("expected a string, got " + jsonKind(json_));
    }
    return json_.get<std::string>();
}

std::string AssetReader::string(std::string_view key) const {
    return at(key).string();
}

std::string AssetReader::string(std::string_view key, std::string fallback) const {
    return has(key) ? string(key) : fallback;
}

SceneObject& AssetReader::resolve(const std::string& objectPath) const {
    // A pointer, since a reference could not be bound inside the callback. It is set whenever the
    // next call returns, because failures throw.
    SceneObject* out = nullptr;
    rethrowHere([&] { out = &ctx_.resolve(objectPath); });
    return *out;
}

std::string AssetReader::childPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string AssetReader::childPath(std::size_t index) const {
    return path_ + "[" + std::to_string(index) + "]";
}

void AssetReader::rethrowHere(const std::function<void()>& f) const {
    try {
        f();
    } catch (const SceneError& e) {
        // The codecs put the context's own location in front; keep only their reason.
        std::string what = e.what();
        // fail() adds the location again, so it is cut off here. With location A and path x, "A:
        // bad" becomes "x: bad" before the context reports it.
        const std::string prefix = ctx_.where() + ": ";
        if (what.rfind(prefix, 0) == 0) {
            what.erase(0, prefix.size());
        }
        fail(what);
    }
}

std::string formatNumber(double value) {
    std::ostringstream out;
    // Default stream formatting keeps six significant digits: 0.25 stays 0.25, while 1234567
    // becomes 1.23457e+06.
    out << value;
    return out.str();
}

std::optional<Json> readJsonFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    try {
        // Parse errors arrive as exceptions and turn into the same empty result as an unreadable
        // file, so callers check one thing.
        return parseJsonInput(in);
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}

} // namespace errands
