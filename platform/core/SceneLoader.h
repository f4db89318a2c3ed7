#pragma once

#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

class Engine;
class SceneObject;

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

// A scene built from data but not yet part of the world: nothing has been awoken.
struct StagedScene {
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> objects; // every object, parents before children
    std::vector<SceneObject*> roots;
    StagedScene();
    ~StagedScene();
    StagedScene(StagedScene&&) noexcept;
    StagedScene& operator=(StagedScene&&) noexcept;
};

// Scene file format (JSON):
//   {"objects": [ {"name": "Canvas", "tag": "Untagged", "active": true,
//                  "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//                  "components": [ {"type": "Button", "enabled": true, <field>: <value>, ...} ],
//                  "children": [ ...objects... ] } ]}
// Position, rotation and scale are local to the parent. References are object paths from the scene root
// ("Canvas/Panel"). Any unknown key, type, field or operation fails the whole load.
class SceneLoader {
public:
    // Builds the scene; throws SceneError naming the file, the object path and the offending name.
    static StagedScene build(Engine& engine, const Json& data, const std::string& label, std::string sceneName);
    static StagedScene build(Engine& engine, const SceneCatalog::Source& source);

private:
    class Builder;
};

} // namespace errands
