#pragma once

#include "platform/core/SceneCatalog.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

class Engine;
class SceneObject;

// A scene built from data but not yet part of the world: nothing has been awoken.
struct StagedScene {
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> objects; // every object, parents before children
    std::vector<SceneObject*> roots;
    // The scene part files it was built from, in build order: objects [first, first + count) are described in
    // `file` (its name as messages give it, "errands/03-check-up.json"), or in a part it includes.
    struct Part {
        std::string file;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<Part> parts;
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
// Wherever an object may stand, {"prefab": "Name", ...} stands for <assets>/prefabs/Name.json (the entry's own keys
// added to it), and {"include": "errands/03-check-up.json"} for the one object described in that file, beside the
// file holding the entry: a long scene kept in parts, each read top to bottom on its own, built exactly as if it
// were written in place.
class SceneLoader {
public:
    // A key of an object entry that stands for a description made by code, used like a prefab:
    // {"name": "Stove", "model": "kitchen/Stove.glb"} puts a model's node tree under the object. The source gives
    // an object description whose components and children come before the entry's own (the entry's name, tag,
    // active flag and transform win), and for bad input an error and a stand-in description; the scene still
    // loads. It hands out the same description for the same input while what it was made from is unchanged, so a
    // scene's plan is made again only when that changes. Sources are registered once for the program.
    struct Generated {
        std::shared_ptr<const Json> description;
        std::string error; // logged once, when the scene's plan is made
    };
    using ObjectSource = std::function<Generated(const std::filesystem::path& assetRoot, const Json& value)>;
    static void addObjectSource(std::string key, ObjectSource source);

    // Builds the scene; throws SceneError naming the file, the object path and the offending name.
    static StagedScene build(Engine& engine, const Json& data, const std::string& label, std::string sceneName);
    static StagedScene build(Engine& engine, const SceneCatalog::Source& source);
    // The scene as the loader works it out, prefabs and parts merged, for tools that compare scenes: one entry per
    // object in build order, {"path", "parent" (index, -1 for a root), "tag", "active", "position", "rotation"
    // (quaternion x, y, z, w), "scale" (each only when set), "components": [{"type", <field>: <value>, ...}]}.
    // Throws SceneError as build does.
    static Json describe(Engine& engine, const SceneCatalog::Source& source);

private:
    class Builder;
};

} // namespace errands
