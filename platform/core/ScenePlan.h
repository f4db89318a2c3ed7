#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TypeRegistry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace errands {

// A scene description worked out once: its objects in build order with their prefabs merged in, their transforms
// read and their component types and fields looked up. Building a scene from it makes the objects and reads only
// the component fields, which name objects of the scene being built and assets of its engine. It keeps the parsed
// files it was made from, so a load can tell whether the scene file, one of its parts or prefabs changed since.
struct ScenePlan {
    struct Field {
        std::string key;
        const FieldInfo* field = nullptr; // null for "enabled" and for a field the type does not have
        bool enabled = false;
        const Json* value = nullptr;
    };
    struct Part {
        const TypeInfo* type = nullptr;
        std::vector<Field> fields;
    };
    struct Object {
        std::string name;
        std::string path;
        int parent = -1;       // index into objects, -1 for a root
        std::size_t label = 0; // index into labels: the file the object's description is in
        std::optional<std::string> tag;
        std::optional<bool> active;
        std::optional<Vec3> position;
        std::optional<Quat> rotation;
        std::optional<Vec3> scale;
        std::vector<Part> components;
    };
    struct Included {
        std::size_t label = 0;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::shared_ptr<const Json> scene;
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const Json>>> files; // prefabs and parts
    std::vector<std::string> labels{""}; // the scene's own, then each part's
    std::vector<Included> parts;
    struct Generated {
        SceneLoader::ObjectSource source;
        const Json* value = nullptr; // in the scene, a part or a prefab file, which the plan keeps
        std::shared_ptr<const Json> description;
    };
    std::vector<Generated> generated;
    std::filesystem::path assetRoot;
    std::vector<Object> objects;

    // Whether every prefab and part file, and what each generated description was made from, is still as it was.
    bool filesUnchanged() const;
    // What SceneLoader::describe gives.
    Json describe() const;

    // The plan of a scene file, made again (by `make`) when the file, one of its parts or one of its prefabs holds
    // something else than it was made from (JsonFileCache hands out the same parse for the same text, so comparing
    // the parses compares the texts).
    static std::shared_ptr<const ScenePlan> cached(const std::filesystem::path& file, std::shared_ptr<const Json> data,
                                                   const std::function<std::shared_ptr<const ScenePlan>()>& make,
                                                   const std::filesystem::path& assetRoot, const std::string& label);
};

} // namespace errands
