/*
 * Reads one JSON file into a flat map from dotted key to string, which the lookups then search
 * without knowing about nesting. Loading merges into the map: keys already there stay unless the
 * file holds them too. Parse errors are logged and come back as false, not as exceptions.
 */
#include "platform/core/Settings.h"

#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace errands {

namespace {
// Recurses into objects only. {"a": {"b": "x"}, "n": 3, "l": [1, 2]} gives a.b = x, n = 3 and l =
// [1,2]; an empty object leaves no key.
void flatten(const nlohmann::json& j, const std::string& prefix, std::map<std::string, std::string, std::less<>>& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object()) {
            flatten(*it, key, out);
        } else if (it->is_string()) {
            // Taken unquoted, since dump() would keep the quotes and escapes.
            out[key] = it->get<std::string>();
        } else {
            out[key] = it->dump();
        }
    }
}
} // namespace

bool Settings::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::error("cannot read the build settings " + file.string());
        return false;
    }
    try {
        auto j = parseJsonInput(in);
        if (!j.is_object()) {
            Log::error(file.string() + ": the settings file holds one JSON object");
            return false;
        }
        flatten(j, "", values_);
    } catch (const std::exception& e) {
        Log::error(file.string() + ": " + e.what());
        return false;
    }
    return true;
}

std::string Settings::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        Log::warning("build setting " + inQuotes(key) + " is not set");
        return {};
    }
    return it->second;
}

bool Settings::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::set(std::string key, std::string value) {
    values_[std::move(key)] = std::move(value);
}

} // namespace errands
