#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace errands {

// The build's settings: links, store and ad identifiers, read from one JSON file of the build
// (<asset root>/settings.json). Keys are dotted paths into it ("links.privacyPolicy").
// Values are strings; a missing key reads "" and logs a warning naming the key (never the value).
class Settings {
public:
    // Reads the file; a missing or unreadable file logs an error and leaves the settings empty.
    bool load(const std::filesystem::path& file);
    std::string get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Tests and tools set values directly.
    void set(std::string key, std::string value);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace errands
