#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// A glTF 2.0 model (.glb or .gltf) as the engine keeps it: its node tree with each node's rest transform,
// meshes of indexed triangles, materials, decoded textures, skins and clips. Read once per file and shared; the
// window uploads what it draws on first use. Scene data puts the node tree under an object like a prefab
// ({"model": "kitchen/Stove.glb"}, see ModelRenderer.h).
struct Model {
    // What a file may hold at most; a file over any of these is refused whole, naming the count.
    struct Limits {
        static constexpr std::size_t fileBytes = 64u << 20;
        static constexpr std::size_t nodes = 4096;
        static constexpr std::size_t nodeDepth = 64;
        static constexpr std::size_t meshes = 1024;
        static constexpr std::size_t primitivesPerMesh = 64;
        static constexpr std::size_t verticesPerPrimitive = 1u << 20;
        static constexpr std::size_t indicesPerPrimitive = 3u << 20;
        static constexpr std::size_t materials = 256;
        static constexpr std::size_t textures = 64;
        static constexpr int textureSize = 4096; // per side
        static constexpr std::size_t skins = 64;
        static constexpr std::size_t jointsPerSkin = 64; // what the skinning shader holds
        static constexpr std::size_t animations = 256;
        static constexpr std::size_t channelsPerAnimation = 4096;
        static constexpr std::size_t keysPerChannel = 1u << 16;
    };

    enum class AlphaMode { Opaque, Mask, Blend };
    enum class Wrap { Repeat, Clamp, Mirror };
    enum class Filter { Nearest, Linear };

    struct Texture {
        std::string name;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba; // width * height * 4, top row first
        Wrap wrapS = Wrap::Repeat;
        Wrap wrapT = Wrap::Repeat;
        Filter magFilter = Filter::Linear;
        Filter minFilter = Filter::Linear;
        bool mipmaps = true; // the sampler's minification filter reads mip levels
    };
    struct Material {
        std::string name;
        Color baseColor;      // factor, times the texture and the vertex colour
        int baseTexture = -1; // into textures
        Vec3 emissive;        // factor
        int emissiveTexture = -1;
        AlphaMode alphaMode = AlphaMode::Opaque;
        float alphaCutoff = 0.5f;
        bool doubleSided = false;
    };
    // One vertex as the GPU takes it.
    struct Vertex {
        float position[3] = {0, 0, 0};
        float normal[3] = {0, 1, 0};
        float uv[2] = {0, 0};
        float color[4] = {1, 1, 1, 1}; // vertex colour (baked light and shade on static models)
        std::uint16_t joints[4] = {0, 0, 0, 0};
        float weights[4] = {0, 0, 0, 0};
    };
    struct Primitive {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices; // triangles
        int material = -1;                  // -1: plain white
        bool skinned = false;               // has joints and weights
        Vec3 boundsMin;                     // of the positions, in the node's frame
        Vec3 boundsMax;
    };
    struct Mesh {
        std::string name;
        std::vector<Primitive> primitives;
    };
    struct Node {
        std::string name; // unique among its siblings ("Node 3" for a node without a name)
        int parent = -1;
        std::vector<int> children;
        Vec3 translation;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        int mesh = -1;
        int skin = -1;
        // Coarser stand-ins for this node's mesh, drawn instead of it when it is small on screen: the nodes named
        // "<name>.lod1", "<name>.lod2", ... anywhere in the model, in that order (a gap ends the list).
        std::vector<int> lods;
        int lodOf = -1; // the node this one stands in for, or -1
    };
    struct Skin {
        std::string name;
        std::vector<int> joints;          // nodes
        std::vector<Matrix4> inverseBind; // one per joint
    };
    struct Clip {
        std::string name;
        std::shared_ptr<const AnimationClip> clip; // tracks name the nodes they move
    };

    std::string file;           // as scene data names it ("kitchen/Stove.glb")
    std::uint64_t revision = 0; // a new number for each content read from a file
    std::vector<Node> nodes;
    std::vector<int> roots; // the scene's top nodes
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Texture> textures;
    std::vector<Skin> skins;
    std::vector<Clip> clips;

    // Triangles at full detail: every node's mesh but the stand-ins'.
    std::size_t triangleCount() const;
    std::size_t jointCount() const; // over all skins
    const Clip* findClip(std::string_view name) const;
    // Node index to a path of names below the model's root object ("Body/Door").
    std::string nodePath(int node) const;

    // Reads a model from the bytes of a .glb or .gltf; null with `error` saying what is wrong (naming `label`, the
    // file) when anything is out of bounds or over a limit.
    static std::shared_ptr<const Model> read(const std::string& bytes, const std::string& label,
                                             const std::filesystem::path& baseDir, std::string& error);
    // The model in <asset root>/models/<name>; the file is read on every call, but parsed again only when its
    // bytes changed (a failure, too, is kept with the bytes it came from).
    static std::shared_ptr<const Model> load(const std::filesystem::path& assetRoot, const std::string& name,
                                             std::string& error);
};

// Models live in <asset root>/models/ and are named with their folder and extension: "kitchen/Stove.glb".
// A clip of one is "kitchen/Door.glb#Open" wherever a clip is named (an Animator state's "clip").
template <> struct AssetLoader<Model> {
    static constexpr const char* kind = "model";
    static constexpr const char* folder = "models";
    static constexpr const char* extension = "";
    static std::shared_ptr<const Model> load(const std::filesystem::path& file, std::string& error);
};

} // namespace errands
