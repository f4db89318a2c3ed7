#pragma once

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace errands::testing {

// Writes .glb files for tests: the glTF JSON is built up as data, the binary chunk from typed arrays, so a test can
// make a sound model and then break exactly one thing in it.
class GlbWriter {
public:
    nlohmann::json gltf = {{"asset", {{"version", "2.0"}}}};

    // A buffer view over the bytes (4-byte aligned in the binary chunk); returns its index.
    int view(const void* data, std::size_t bytes) {
        while (bin.size() % 4) {
            bin.push_back('\0');
        }
        const std::size_t offset = bin.size();
        bin.append(static_cast<const char*>(data), bytes);
        gltf["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        return static_cast<int>(gltf["bufferViews"].size()) - 1;
    }
    template <class T> int accessor(const std::vector<T>& values, int componentType, const char* type, int perElement) {
        const int v = view(values.data(), values.size() * sizeof(T));
        gltf["accessors"].push_back({{"bufferView", v},
                                     {"componentType", componentType},
                                     {"count", values.size() / static_cast<std::size_t>(perElement)},
                                     {"type", type}});
        return static_cast<int>(gltf["accessors"].size()) - 1;
    }
    int floats(const std::vector<float>& v, const char* type, int per) { return accessor(v, 5126, type, per); }
    int indices(const std::vector<std::uint16_t>& v) { return accessor(v, 5123, "SCALAR", 1); }

    // A PNG image of w x h pixels of one colour (or the given RGBA bytes) as image and texture; returns the texture.
    int texture(int w, int h, std::vector<std::uint8_t> rgba, nlohmann::json sampler = nlohmann::json::object()) {
        std::string png;
        stbi_write_png_to_func([](void* ctx, void* data,
                                  int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                               &png, w, h, 4, rgba.data(), w * 4);
        return encodedTexture(png, "image/png", std::move(sampler));
    }
    int encodedTexture(const std::string& bytes, const char* mime, nlohmann::json sampler) {
        const int v = view(bytes.data(), bytes.size());
        gltf["images"].push_back({{"bufferView", v}, {"mimeType", mime}});
        gltf["samplers"].push_back(std::move(sampler));
        gltf["textures"].push_back({{"source", gltf["images"].size() - 1}, {"sampler", gltf["samplers"].size() - 1}});
        return static_cast<int>(gltf["textures"].size()) - 1;
    }

    std::string bytes() const {
        nlohmann::json doc = gltf;
        std::string b = bin;
        while (b.size() % 4) {
            b.push_back('\0');
        }
        doc["buffers"] = nlohmann::json::array({{{"byteLength", b.size()}}});
        std::string js = doc.dump();
        while (js.size() % 4) {
            js.push_back(' ');
        }
        std::string out = "glTF";
        put(out, 2);
        put(out, static_cast<std::uint32_t>(12 + 8 + js.size() + 8 + b.size()));
        put(out, static_cast<std::uint32_t>(js.size()));
        out += "JSON";
        out += js;
        put(out, static_cast<std::uint32_t>(b.size()));
        out.append("BIN\0", 4);
        out += b;
        return out;
    }
    void write(const std::filesystem::path& file) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes();
    }

    std::string bin;

private:
    static void put(std::string& out, std::uint32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.append(b, 4);
    }
};

} // namespace errands::testing
