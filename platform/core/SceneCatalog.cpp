/*
 * Keeps scene sources in one list in the order they were added and answers lookups from its end,
 * so a later source hides an earlier one of the same name. Files are appended; a text may take
 * over an earlier text's slot instead. Scene files are not opened here, only their paths are
 * stored.
 */
#include "platform/core/SceneCatalog.h"

#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <fstream>

namespace errands {

// Entries are added as they are read: when the third of five has no "file", the call returns false
// with the first two already in the catalog.
bool SceneCatalog::loadBuildList(const std::filesystem::path& list) {
    std::ifstream in(list);
    if (!in) {
        Log::error("cannot read the scene build list " + list.string());
        return false;
    }
    try {
        Json j = parseJsonInput(in);
        for (const auto& entry : j.at("scenes")) {
            addFile(entry.at("name").get<std::string>(), list.parent_path() / entry.at("file").get<std::string>());
        }
    } catch (const std::exception& e) {
        Log::error(list.string() + ": " + e.what());
        return false;
    }
    return true;
}

void SceneCatalog::addFile(std::string name, std::filesystem::path file) {
    Source s;
    s.name = std::move(name);
    s.label = file.filename().string();
    s.file = std::move(file);
    sources_.push_back(std::move(s));
}

void SceneCatalog::addText(std::string name, std::string json) {
    Source s;
    s.label = name + ".json";
    s.name = std::move(name);
    s.text = std::move(json);
    // A text replacing the latest text of that name takes its place, so swapping a scene over and over (tests,
    // the fuzzer) keeps one copy.
    for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
        if (it->name == s.name) {
            if (!it->file) {
                *it = std::move(s);
                return;
            }
            // The latest source of that name is a file, so the text must go behind it; put in an
            // older text's slot, it would stay hidden from find().
            break;
        }
    }
    sources_.push_back(std::move(s));
}

// The pointer leads into sources_, so a later addFile or addText can leave it dangling.
const SceneCatalog::Source* SceneCatalog::find(std::string_view name) const {
    // The latest addition wins, so tests can replace a scene.
    for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

std::vector<std::string> SceneCatalog::names() const {
    std::vector<std::string> out;
    for (const auto& s : sources_) {
        if (std::find(out.begin(), out.end(), s.name) == out.end()) {
            out.push_back(s.name);
        }
    }
    return out;
}

} // namespace errands
