#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <string>

namespace errands {

// How a renderer's surface looks. For now a name and a colour; the window decides the shading.
struct Material {
    std::string name;
    Color color;

    // A material made by code (highlights, tints), shared like one read from a file.
    static Asset<Material> make(std::string name, Color color);
};

// Materials live in <asset root>/materials/<name>.json as {"name": "Brick", "color": [r, g, b(, a)]}
// ("name" defaults to the file name), or are written inline in a scene file in the same form.
template <> struct AssetLoader<Material> {
    static constexpr const char* kind = "material";
    static constexpr const char* folder = "materials";
    static constexpr const char* extension = ".json";
    static std::shared_ptr<const Material> load(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<const Material> fromJson(const Json& j, LoadContext& ctx);
};

} // namespace errands
