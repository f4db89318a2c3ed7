#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// Where each scene's data comes from: files listed in a build list, or text added by tests.
class SceneCatalog {
public:
    struct Source {
        std::string name;
        std::string label; // file name for messages
        std::optional<std::filesystem::path> file;
        std::string text; // when there is no file
    };

    // Reads a build list ({"scenes": [{"name": ..., "file": ...}, ...]}); files are relative to the list.
    // Returns false (and logs an error) when the list cannot be read.
    bool loadBuildList(const std::filesystem::path& list);
    void addFile(std::string name, std::filesystem::path file);
    void addText(std::string name, std::string json);

    const Source* find(std::string_view name) const;
    // Scene names in build order; the first is the one the game starts with.
    std::vector<std::string> names() const;

private:
    std::vector<Source> sources_;
};

} // namespace errands
