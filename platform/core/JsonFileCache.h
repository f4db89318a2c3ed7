#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace errands {

// Scene, prefab and scene-part files, parsed once for each text they hold: the gameplay scene is built again for
// every errand, and its prefabs for every object that uses them. Reading a file again is cheap beside parsing it,
// and comparing the text (not the file's time) never mistakes a quick rewrite for the old one.
class JsonFileCache {
public:
    // The same parse for as long as the file holds the same text; null when the file cannot be read. A parse error
    // throws (and nothing is kept).
    static std::shared_ptr<const nlohmann::json> get(const std::filesystem::path& file);
};

} // namespace errands
