/*
 * Builds shared materials from code, a material file or inline JSON. load() parses the file and
 * passes the value to fromJson(), which reports bad input through the context. Exceptions raised
 * on the way become load()'s error text and a null result.
 */
#include "platform/graphics/Material.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"

#include <fstream>

namespace errands {

Asset<Material> Material::make(std::string name, Color color) {
    auto data = std::make_shared<Material>();
    data->name = name;
    data->color = color;
    return Asset<Material>(std::move(name), std::move(data));
}

std::shared_ptr<const Material> AssetLoader<Material>::fromJson(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected a material {\"name\": ..., \"color\": [r, g, b]}, got " + jsonKind(j));
    }
    auto m = std::make_shared<Material>();
    // Both keys are optional and keep the default when absent; any other key fails, so a misspelt
    // one is noticed.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "name") {
            FieldCodec<std::string>::read(*it, m->name, ctx);
        } else if (it.key() == "color") {
            FieldCodec<Color>::read(*it, m->color, ctx);
        } else {
            ctx.fail("unknown material key " + inQuotes(it.key()));
        }
    }
    return m;
}

std::shared_ptr<const Material> AssetLoader<Material>::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    try {
        const Json j = parseJsonInput(in);
        // Messages from the material file name that file, not the scene that uses it.
        LoadContext ctx(nullptr, file.string(), nullptr);
        auto m = std::const_pointer_cast<Material>(fromJson(j, ctx));
        // Tests for the key, not for an empty name, so an explicit "" is kept.
        if (!j.contains("name")) {
            m->name = file.stem().string();
        }
        return m;
    } catch (const SceneError& e) {
        // Caught before its base class because this message already names the file; the handler
        // below has to add it.
        error = e.what();
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
    }
    return nullptr;
}

} // namespace errands
