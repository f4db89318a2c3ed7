/*
 * Reads a glTF file from memory, text or binary, into the engine's own model. tinygltf parses the
 * bytes and hands each picture to a decoder here that turns it into RGBA; a converter then checks
 * the parsed data and copies it over, mirroring x to go from right-handed to left-handed axes.
 * Textures, materials, meshes, nodes and skins keep their places from the file, so indices between
 * them carry over unchanged. Faults are thrown inside the converter and caught at the entry point,
 * which returns null with a one-line message.
 */
#include "platform/model/GltfReader.h"

#include "platform/core/Log.h"

// tinygltf and stb_image are compiled here, once (Picture.cpp uses stb_image too).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The implementation goes in once: the header compiles it on every inclusion while the macro stands.
#undef TINYGLTF_IMPLEMENTATION
#include "platform/model/GltfAccessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace errands {

namespace {

using Limits = Model::Limits;

using Fault = GltfFault;

std::string num(std::size_t n) {
    return withThousands(n);
}

// A count equal to the limit passes. Callers check before they allocate or loop over the data, so
// a huge count in a file costs no more than a message.
void limit(std::size_t count, std::size_t most, const std::string& what) {
    if (count > most) {
        throw Fault(num(count) + " " + what + " (at most " + num(most) + ")");
    }
}

// Passed to the decoder as its user pointer, so that read() can report the picture's fault rather
// than tinygltf's longer text.
struct ImageState {
    std::string fault; // the first image that did not decode
};

// Decodes PNG and JPEG into RGBA, refusing images over the size limit before decoding them.
bool decodeImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    auto* state = static_cast<ImageState*>(user);
    const std::string which =
        "image " + std::to_string(index) + (image->name.empty() ? "" : " " + inQuotes(image->name));
    int w = 0, h = 0, comp = 0;
    std::string why;
    // Reads just the header, so the size is known before memory for the pixels is taken.
    if (!stbi_info_from_memory(bytes, size, &w, &h, &comp)) {
        why = which + " does not decode (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format") +
              "; PNG and JPEG are read)";
    } else if (w > Limits::textureSize || h > Limits::textureSize) {
        why = which + " is " + std::to_string(w) + "x" + std::to_string(h) + " (at most " +
              std::to_string(Limits::textureSize) + " a side)";
    } else {
        // The last argument asks for four channels whatever the picture has, so a grey or RGB
        // picture comes back as RGBA too. `comp` still tells the picture's own count, which is why
        // component is set to 4 by hand below.
        unsigned char* pixels = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
        if (!pixels) {
            why = which + " does not decode (" + (stbi_failure_reason() ? stbi_failure_reason() : "corrupt") + ")";
        } else {
            image->width = w;
            image->height = h;
            image->component = 4;
            image->bits = 8;
            image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
            // The pixels are copied into the image's own vector, so stb's block must be freed
            // here.
            image->image.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            stbi_image_free(pixels);
            return true;
        }
    }
    // Later faults do not replace the first one. Returning false tells tinygltf that this image
    // failed.
    if (state->fault.empty()) {
        state->fault = why;
    }
    if (err) {
        *err += why + "\n";
    }
    return false;
}

// From glTF's right-handed axes to the engine's left-handed ones: x mirrored. A rotation about an axis turns the
// other way in the mirror, so its quaternion keeps x and negates y and z; a matrix is mirrored on both sides.
Vec3 mirrored(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the opposite turn;
// one about x stays as it is.
Quat mirrored(Quat q) {
    return {q.x, -q.y, -q.z, q.w};
}
Matrix4 mirrored(Matrix4 m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Flips the entries where exactly one of row and column is x. Entry 0 would be flipped
            // twice and so keeps its sign, while entry 12, the x of the translation in this
            // column-first layout, changes sign.
            if ((r == 0) != (c == 0)) {
                m.m[c * 4 + r] = -m.m[c * 4 + r];
            }
        }
    }
    return m;
}

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
constexpr int kByte = TINYGLTF_COMPONENT_TYPE_BYTE;
constexpr int kShort = TINYGLTF_COMPONENT_TYPE_SHORT;

// Converts one parsed file and is used once. It keeps a reference to the tinygltf model, which
// must stay alive until run() returns. A fault leaves by exception, so a half-built model does not
// reach the caller.
class Converter {
public:
    explicit Converter(const tinygltf::Model& g) : g_(g) {}

    // The counts are checked before anything is copied. The order of the reads matters after that:
    // checkSkinnedMeshes() needs the highest joints from readMeshes() and the finished nodes and
    // skins, and readClips() names its tracks by the unique names that readNodes() gives.
    std::shared_ptr<Model> run() {
        limit(g_.nodes.size(), Limits::nodes, "nodes");
        limit(g_.meshes.size(), Limits::meshes, "meshes");
        limit(g_.materials.size(), Limits::materials, "materials");
        limit(g_.textures.size(), Limits::textures, "textures");
        limit(g_.skins.size(), Limits::skins, "skins");
        limit(g_.animations.size(), Limits::animations, "animations");
        out_ = std::make_shared<Model>();
        readTextures();
        readMaterials();
        readMeshes();
        readNodes();
        readSkins();
        checkSkinnedMeshes();
        readClips();
        return out_;
    }

private:
    // Guards each cast of a file's int index to size_t: a negative one would otherwise become a
    // huge position. Where an index may be left out, the caller tests for a negative value first;
    // where it may not, as with a texture's image, -1 is a fault here.
    template <class T> void index(int i, const std::vector<T>& list, const std::string& what) const {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) {
            throw Fault(what + " " + std::to_string(i) + " does not exist (the file has " + num(list.size()) + ")");
        }
    }

    static Model::Wrap wrap(int w) {
        return w == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE     ? Model::Wrap::Clamp
               : w == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? Model::Wrap::Mirror
                                                            : Model::Wrap::Repeat;
    }

    void readTextures() {
        for (std::size_t i = 0; i < g_.textures.size(); ++i) {
            const tinygltf::Texture& t = g_.textures[i];
            const std::string what = "texture " + std::to_string(i);
            index(t.source, g_.images, what + ": image");
            const tinygltf::Image& img = g_.images[static_cast<std::size_t>(t.source)];
            // The loops and uploads that use the pixels may count on width * height * 4 bytes: a
            // 2x2 picture must hold 16. An image that was not decoded by decodeImage() is refused
            // here.
            if (img.image.empty() || img.component != 4 || img.bits != 8 ||
                img.image.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) {
                throw Fault(what + ": image " + std::to_string(t.source) + " holds no decoded picture");
            }
            Model::Texture tex;
            // The image's name wins over the texture's. Two textures that share an image each get
            // their own copy of its pixels, since their samplers may differ.
            tex.name = img.name.empty() ? t.name : img.name;
            tex.width = img.width;
            tex.height = img.height;
            tex.rgba = img.image;
            // Without a sampler the texture keeps the defaults of Model::Texture.
            if (t.sampler >= 0) {
                index(t.sampler, g_.samplers, what + ": sampler");
                const tinygltf::Sampler& s = g_.samplers[static_cast<std::size_t>(t.sampler)];
                tex.wrapS = wrap(s.wrapS);
                tex.wrapT = wrap(s.wrapT);
                tex.magFilter =
                    s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? Model::Filter::Nearest : Model::Filter::Linear;
                // glTF packs two choices into this one value: how to filter within a level and
                // whether to use smaller levels. NEAREST_MIPMAP_LINEAR gives Nearest with mipmaps,
                // and plain LINEAR gives Linear without them. A sampler that names no minifying
                // filter matches none of these and gets Linear with mipmaps.
                const int m = s.minFilter;
                tex.minFilter =
                    (m == TINYGLTF_TEXTURE_FILTER_NEAREST || m == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST ||
                     m == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR)
                        ? Model::Filter::Nearest
                        : Model::Filter::Linear;
                tex.mipmaps = !(m == TINYGLTF_TEXTURE_FILTER_NEAREST || m == TINYGLTF_TEXTURE_FILTER_LINEAR);
            }
            out_->textures.push_back(std::move(tex));
        }
    }

    void readMaterials() {
        for (std::size_t i = 0; i < g_.materials.size(); ++i) {
            const tinygltf::Material& m = g_.materials[i];
            const std::string what = "material " + std::to_string(i);
            Model::Material mat;
            mat.name = m.name;
            const auto& f = m.pbrMetallicRoughness.baseColorFactor;
            // Factors of another length are passed over, and the material keeps its default
            // colour.
            if (f.size() == 4) {
                mat.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                 static_cast<float>(f[3])};
            }
            if (m.pbrMetallicRoughness.baseColorTexture.index >= 0) {
                index(m.pbrMetallicRoughness.baseColorTexture.index, g_.textures, what + ": base colour texture");
                // The file's index is stored as it is, which holds because readTextures() adds one
                // texture for each in the file and in the same order.
                mat.baseTexture = m.pbrMetallicRoughness.baseColorTexture.index;
            }
            if (m.emissiveFactor.size() == 3) {
                mat.emissive = {static_cast<float>(m.emissiveFactor[0]), static_cast<float>(m.emissiveFactor[1]),
                                static_cast<float>(m.emissiveFactor[2])};
            }
            if (m.emissiveTexture.index >= 0) {
                index(m.emissiveTexture.index, g_.textures, what + ": emissive texture");
                mat.emissiveTexture = m.emissiveTexture.index;
            }
            // A mode other than these two, or none, is opaque.
            mat.alphaMode = m.alphaMode == "MASK"    ? Model::AlphaMode::Mask
                            : m.alphaMode == "BLEND" ? Model::AlphaMode::Blend
                                                     : Model::AlphaMode::Opaque;
            mat.alphaCutoff = static_cast<float>(m.alphaCutoff);
            mat.doubleSided = m.doubleSided;
            out_->materials.push_back(mat);
        }
    }

    void readMeshes() {
        // -1 stands for a mesh in which no vertex gives weight to a joint; checkSkinnedMeshes()
        // passes over such meshes.
        maxJoint_.resize(g_.meshes.size(), -1);
        for (std::size_t mi = 0; mi < g_.meshes.size(); ++mi) {
            const tinygltf::Mesh& m = g_.meshes[mi];
            limit(m.primitives.size(), Limits::primitivesPerMesh, "primitives in mesh " + std::to_string(mi));
            Model::Mesh mesh;
            mesh.name = m.name;
            for (std::size_t pi = 0; pi < m.primitives.size(); ++pi) {
                const tinygltf::Primitive& p = m.primitives[pi];
                const std::string what = "mesh " + std::to_string(mi) + (m.name.empty() ? "" : " " + inQuotes(m.name)) +
                                         " primitive " + std::to_string(pi);
                // A mode of -1 was not set and is taken as triangles. Primitives that are skipped
                // leave no gap, so a primitive's place in the model can differ from its place in
                // the file.
                if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
                    continue; // points and lines are not drawn
                }
                mesh.primitives.push_back(readPrimitive(p, what, maxJoint_[mi]));
            }
            out_->meshes.push_back(std::move(mesh));
        }
    }

    // Opens an optional attribute in the caller's slot and returns a pointer into it, which is
    // good as long as the slot is. A missing attribute gives null and is no fault. The count must
    // match the positions, so that one loop over the vertices can read every attribute without
    // further checks.
    const GltfAccessor* attribute(const tinygltf::Primitive& p, const char* name, const std::string& what,
                                  std::optional<GltfAccessor>& slot, std::size_t vertices) {
        auto it = p.attributes.find(name);
        if (it == p.attributes.end()) {
            return nullptr;
        }
        slot.emplace(g_, it->second, what + " " + name);
        if (slot->count() != vertices) {
            throw Fault(slot->what() + ": " + num(slot->count()) + " values for " + num(vertices) + " vertices");
        }
        return &*slot;
    }

    // Opens and checks all attributes first, then fills the vertices, then the triangles, and last
    // makes normals if the file has none. maxJoint belongs to the mesh and is raised here across
    // its primitives.
    Model::Primitive readPrimitive(const tinygltf::Primitive& p, const std::string& what, int& maxJoint) {
        Model::Primitive out;
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) {
            throw Fault(what + ": no POSITION attribute");
        }
        GltfAccessor positions(g_, pos->second, what + " POSITION");
        positions.expect({3}, {kFloat}, false);
        // The positions set the vertex count that the other attributes and the indices are
        // measured against.
        const std::size_t n = positions.count();
        limit(n, Limits::verticesPerPrimitive, "vertices in " + what);
        std::optional<GltfAccessor> nv, uv, cv, jv, wv;
        const GltfAccessor* normals = attribute(p, "NORMAL", what, nv, n);
        const GltfAccessor* uvs = attribute(p, "TEXCOORD_0", what, uv, n);
        const GltfAccessor* colors = attribute(p, "COLOR_0", what, cv, n);
        const GltfAccessor* joints = attribute(p, "JOINTS_0", what, jv, n);
        const GltfAccessor* weights = attribute(p, "WEIGHTS_0", what, wv, n);
        if (normals) {
            normals->expect({3}, {kFloat}, false);
        }
        if (uvs) {
            uvs->expect({2}, {kFloat, kUByte, kUShort}, true);
        }
        if (colors) {
            colors->expect({3, 4}, {kFloat, kUByte, kUShort}, true);
        }
        // Either one alone cannot pose a vertex: joints need to know how much, weights need to
        // know which.
        if ((joints == nullptr) != (weights == nullptr)) {
            throw Fault(what + ": JOINTS_0 and WEIGHTS_0 come together");
        }
        if (joints) {
            // Joint numbers are plain integers and need no normalized flag, unlike integer
            // weights, which must scale to 0..1.
            joints->expect({4}, {kUByte, kUShort}, false);
            weights->expect({4}, {kFloat, kUByte, kUShort}, true);
            out.skinned = true;
        }
        out.vertices.resize(n);
        // Starts inside out, so the first vertex sets both corners. The bounds are taken after the
        // mirroring below and so are in the engine's axes.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (std::size_t i = 0; i < n; ++i) {
            Model::Vertex& v = out.vertices[i];
            for (int c = 0; c < 3; ++c) {
                v.position[c] = positions.real(i, c);
                if (normals) {
                    v.normal[c] = normals->real(i, c);
                }
            }
            // glTF is right-handed, the engine left-handed (x right, y up, z forward): x is mirrored.
            v.position[0] = -v.position[0];
            v.normal[0] = -v.normal[0];
            lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
            hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
            if (uvs) {
                v.uv[0] = uvs->real(i, 0);
                v.uv[1] = uvs->real(i, 1);
            }
            if (colors) {
                // With three components the fourth is left alone, so alpha keeps the vertex's
                // default.
                for (int c = 0; c < colors->components(); ++c) {
                    v.color[c] = colors->real(i, c);
                }
            }
            if (joints) {
                float sum = 0;
                for (int c = 0; c < 4; ++c) {
                    const std::uint32_t j = joints->integer(i, c);
                    // A negative weight counts as 0, which also keeps it from cancelling others in
                    // the sum.
                    v.weights[c] = std::max(weights->real(i, c), 0.0f);
                    sum += v.weights[c];
                    // A joint without weight is not checked against the skin: it is pointed at the first, so the
                    // shader never reads past its joints.
                    v.joints[c] = v.weights[c] > 0 ? static_cast<std::uint16_t>(std::min<std::uint32_t>(j, 0xffff)) : 0;
                    if (v.weights[c] > 0) {
                        maxJoint = std::max(maxJoint, static_cast<int>(std::min<std::uint32_t>(j, 0xffff)));
                    }
                }
                // Weights are scaled to add up to 1, since a smaller or larger sum would shrink or
                // stretch the vertex's position: 0.5 and 0.25 sum to 0.75 and become 0.667 and
                // 0.333.
                if (sum > 0) {
                    for (float& w : v.weights) {
                        w /= sum;
                    }
                } else {
                    // With no weight at all the vertex would collapse to the origin when posed.
                    // Its joints were all set to 0 above, so it follows the skin's first joint
                    // fully.
                    v.weights[0] = 1;
                }
            }
        }
        // An empty primitive gets zero bounds instead of the inside-out start values.
        out.boundsMin = n ? lo : Vec3{};
        out.boundsMax = n ? hi : Vec3{};
        if (p.indices >= 0) {
            GltfAccessor idx(g_, p.indices, what + " indices");
            idx.expect({1}, {kUByte, kUShort, kUInt}, false);
            limit(idx.count(), Limits::indicesPerPrimitive, "indices in " + what);
            // Every three indices make a triangle, and a remainder of one or two would be a broken
            // last one.
            if (idx.count() % 3 != 0) {
                throw Fault(idx.what() + ": " + num(idx.count()) + " indices do not make whole triangles");
            }
            out.indices.resize(idx.count());
            for (std::size_t i = 0; i < idx.count(); ++i) {
                const std::uint32_t k = idx.integer(i, 0);
                // Checked here once, so later code, flatNormals() first of all, can use an index
                // without testing it.
                if (k >= n) {
                    throw Fault(idx.what() + ": index " + num(k) + " (at " + num(i) + ") is past the " + num(n) +
                                " vertices");
                }
                out.indices[i] = k;
            }
            mirrorWinding(out.indices);
        } else {
            if (n % 3 != 0) {
                throw Fault(what + ": " + num(n) + " vertices without indices do not make whole triangles");
            }
            out.indices.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                // Without an index list the vertices are taken three at a time in file order.
                // Counting indices 0, 1, 2 and so on let both kinds share the steps that follow.
                out.indices[i] = static_cast<std::uint32_t>(i);
            }
            mirrorWinding(out.indices);
        }
        // Must come after the winding is turned back: it takes each face's direction from the
        // order of its corners, and with the old order the normals would point inwards.
        if (!normals) {
            flatNormals(out);
        }
        if (p.material >= 0) {
            index(p.material, g_.materials, what + ": material");
            out.material = p.material;
        }
        return out;
    }

    // The mirror turns each triangle over: swapping two corners turns it back.
    static void mirrorWinding(std::vector<std::uint32_t>& indices) {
        // Corners 0, 1, 2 become 0, 2, 1. Without this the mirrored faces would show their backs.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            std::swap(indices[i + 1], indices[i + 2]);
        }
    }

    // Smooth normals from the faces around each vertex, for a file that gives none.
    static void flatNormals(Model::Primitive& p) {
        std::vector<Vec3> sum(p.vertices.size());
        for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            const auto& a = p.vertices[p.indices[i]].position;
            const auto& b = p.vertices[p.indices[i + 1]].position;
            const auto& c = p.vertices[p.indices[i + 2]].position;
            const Vec3 e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const Vec3 e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // Left at full length on purpose of the sum: the cross product is twice the triangle's
            // area long, so large faces sway a shared vertex more than small ones. A vertex used
            // by one triangle gets that face's own direction.
            const Vec3 f = Vec3::cross(e1, e2);
            for (int k = 0; k < 3; ++k) {
                sum[p.indices[i + static_cast<std::size_t>(k)]] += f;
            }
        }
        for (std::size_t i = 0; i < sum.size(); ++i) {
            // A vertex that no triangle uses, or whose faces cancel out or have no area, has no
            // direction to normalize and gets straight up.
            const Vec3 nrm = sum[i].length() > 0 ? sum[i].normalized() : Vec3::up();
            p.vertices[i].normal[0] = nrm.x;
            p.vertices[i].normal[1] = nrm.y;
            p.vertices[i].normal[2] = nrm.z;
        }
    }

    // Builds the tree in passes: links and transforms, then depth, then names, then roots. The
    // nodes are all created before the first link, because a child may stand earlier or later in
    // the file than its parent.
    void readNodes() {
        const std::size_t n = g_.nodes.size();
        auto& nodes = out_->nodes;
        nodes.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const tinygltf::Node& gn = g_.nodes[i];
            Model::Node& node = nodes[i];
            const std::string what = "node " + std::to_string(i);
            for (int c : gn.children) {
                index(c, g_.nodes, what + ": child node");
                const auto ci = static_cast<std::size_t>(c);
                if (ci == i) {
                    throw Fault(what + " is its own child (a node cycle)");
                }
                // A parent of 0 or more means the child is already taken. This also catches a
                // child listed twice under the same parent.
                if (nodes[ci].parent >= 0) {
                    throw Fault("node " + std::to_string(c) + " has two parents (nodes " +
                                std::to_string(nodes[ci].parent) + " and " + std::to_string(i) + ")");
                }
                nodes[ci].parent = static_cast<int>(i);
                node.children.push_back(c);
            }
            if (gn.mesh >= 0) {
                index(gn.mesh, g_.meshes, what + ": mesh");
                node.mesh = gn.mesh;
            }
            if (gn.skin >= 0) {
                index(gn.skin, g_.skins, what + ": skin");
                node.skin = gn.skin;
            }
            // A full matrix takes the place of separate translation, rotation and scale. It is
            // mirrored first, so the parts taken from it are already in the engine's axes and skip
            // the mirroring in the other branch.
            if (gn.matrix.size() == 16) {
                Matrix4 m;
                for (int k = 0; k < 16; ++k) {
                    m.m[k] = static_cast<float>(gn.matrix[static_cast<std::size_t>(k)]);
                }
                mirrored(m).decompose(node.translation, node.rotation, node.scale);
            } else {
                if (gn.translation.size() == 3) {
                    node.translation = {static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                                        static_cast<float>(gn.translation[2])};
                }
                if (gn.rotation.size() == 4) {
                    node.rotation = Quat{static_cast<float>(gn.rotation[0]), static_cast<float>(gn.rotation[1]),
                                         static_cast<float>(gn.rotation[2]), static_cast<float>(gn.rotation[3])}
                                        .normalized();
                }
                if (gn.scale.size() == 3) {
                    node.scale = {static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]),
                                  static_cast<float>(gn.scale[2])};
                }
                // The scale stays as it is: factors along the axes are the same in the mirror.
                node.translation = mirrored(node.translation);
                node.rotation = mirrored(node.rotation);
            }
        }
        // Every node's chain up must end at a root within the depth limit; a chain that does not is a cycle.
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t depth = 0;
            for (int at = static_cast<int>(i); at >= 0; at = nodes[static_cast<std::size_t>(at)].parent) {
                // A chain without a cycle visits each node at most once, so a step beyond n proves
                // a repeat. With two nodes that are each other's child, the third step faults.
                // Without this test the walk would not end.
                if (++depth > n) {
                    throw Fault("node " + std::to_string(i) + " is in a cycle of nodes");
                }
            }
            // A root counts as one level, its child as two.
            if (depth > Limits::nodeDepth) {
                throw Fault("node " + std::to_string(i) + " is " + num(depth) + " levels deep (at most " +
                            num(Limits::nodeDepth) + ")");
            }
        }
        // Names: unique in the model, so a path or a clip's track names one node; '/' would split a path.
        std::set<std::string> taken;
        for (std::size_t i = 0; i < n; ++i) {
            std::string name = g_.nodes[i].name.empty() ? "Node " + std::to_string(i) : g_.nodes[i].name;
            std::replace(name.begin(), name.end(), '/', '_');
            // A taken name gets the first free number from 2 up. Nodes called Wheel, Wheel and
            // Wheel.2 become Wheel, Wheel.2 and Wheel.2.2, and Arm/L becomes Arm_L. The result
            // depends on the file's order, so reordering nodes can change which one a clip or path
            // names.
            std::string unique = name;
            for (int k = 2; taken.count(unique); ++k) {
                unique = name + "." + std::to_string(k);
            }
            taken.insert(unique);
            nodes[i].name = unique;
        }
        // Without a default the first scene is taken. Nodes outside the chosen scene stay in the
        // list, so indices still hold, but they are not reached from the roots.
        const int scene = g_.defaultScene >= 0 ? g_.defaultScene : 0;
        if (!g_.scenes.empty()) {
            index(scene, g_.scenes, "scene");
            for (int r : g_.scenes[static_cast<std::size_t>(scene)].nodes) {
                index(r, g_.nodes, "scene " + std::to_string(scene) + ": node");
                // Such a node would be reached twice, once as a root and once under its parent.
                if (nodes[static_cast<std::size_t>(r)].parent >= 0) {
                    throw Fault("node " + std::to_string(r) + " is a scene's root and a child of node " +
                                std::to_string(nodes[static_cast<std::size_t>(r)].parent));
                }
                // A root listed twice in the scene is kept once.
                if (std::find(out_->roots.begin(), out_->roots.end(), r) == out_->roots.end()) {
                    out_->roots.push_back(r);
                }
            }
        } else {
            // With no scenes at all, each node without a parent is a root.
            for (std::size_t i = 0; i < n; ++i) {
                if (nodes[i].parent < 0) {
                    out_->roots.push_back(static_cast<int>(i));
                }
            }
        }
    }

    void readSkins() {
        for (std::size_t si = 0; si < g_.skins.size(); ++si) {
            const tinygltf::Skin& s = g_.skins[si];
            const std::string what = "skin " + std::to_string(si);
            limit(s.joints.size(), Limits::jointsPerSkin, "joints in " + what);
            Model::Skin skin;
            skin.name = s.name;
            for (int j : s.joints) {
                index(j, g_.nodes, what + ": joint node");
                // The place in this list is what a vertex's joint number refers to, so the order
                // must stay the file's.
                skin.joints.push_back(j);
            }
            // One matrix for each joint, in the same order. When the file gives none, they keep
            // the value a new Matrix4 has.
            skin.inverseBind.resize(s.joints.size());
            if (s.inverseBindMatrices >= 0) {
                GltfAccessor ibm(g_, s.inverseBindMatrices, what + " inverse bind matrices");
                ibm.expect({16}, {kFloat}, false);
                // More matrices than joints are accepted and the rest ignored; fewer would leave
                // joints without one.
                if (ibm.count() < s.joints.size()) {
                    throw Fault(ibm.what() + ": " + num(ibm.count()) + " matrices for " + num(s.joints.size()) +
                                " joints");
                }
                for (std::size_t j = 0; j < s.joints.size(); ++j) {
                    for (int k = 0; k < 16; ++k) {
                        skin.inverseBind[j].m[k] = ibm.real(j, k);
                    }
                    // Mirrored like the nodes and positions; a matrix left in the file's axes
                    // would pull the vertices away from their joints.
                    skin.inverseBind[j] = mirrored(skin.inverseBind[j]);
                }
            }
            out_->skins.push_back(std::move(skin));
        }
    }

    // Goes by node rather than by mesh, because the skin is chosen on the node: the same mesh may
    // fit one node's skin and run past another's. With 20 joints in the skin, 19 is the highest
    // number that passes.
    void checkSkinnedMeshes() {
        for (std::size_t i = 0; i < out_->nodes.size(); ++i) {
            const Model::Node& node = out_->nodes[i];
            if (node.mesh < 0) {
                continue;
            }
            const int most = maxJoint_[static_cast<std::size_t>(node.mesh)];
            if (node.skin < 0 || most < 0) {
                continue;
            }
            const std::size_t joints = out_->skins[static_cast<std::size_t>(node.skin)].joints.size();
            if (static_cast<std::size_t>(most) >= joints) {
                throw Fault("mesh " + std::to_string(node.mesh) + " on node " + std::to_string(i) + ": joint " +
                            std::to_string(most) + " is past skin " + std::to_string(node.skin) + "'s " + num(joints) +
                            " joints");
            }
        }
    }

    // Makes one clip for each animation. A file has separate channels for a node's translation,
    // rotation and scale; they are gathered here into one track per node.
    void readClips() {
        for (std::size_t ai = 0; ai < g_.animations.size(); ++ai) {
            const tinygltf::Animation& a = g_.animations[ai];
            const std::string what = "animation " + std::to_string(ai) + (a.name.empty() ? "" : " " + inQuotes(a.name));
            limit(a.channels.size(), Limits::channelsPerAnimation, "channels in " + what);
            auto clip = std::make_shared<AnimationClip>();
            // Maps a node's index to its track's place in clip->joints, so that later channels of
            // the same node find the track the first one made.
            std::map<int, std::size_t> trackOf;
            float end = 0;
            for (std::size_t ci = 0; ci < a.channels.size(); ++ci) {
                const tinygltf::AnimationChannel& ch = a.channels[ci];
                const std::string cw = what + " channel " + std::to_string(ci);
                if (ch.target_path == "weights") {
                    continue; // morph targets are not drawn
                }
                if (ch.target_path != "translation" && ch.target_path != "rotation" && ch.target_path != "scale") {
                    throw Fault(cw + ": unknown target path " + inQuotes(ch.target_path));
                }
                index(ch.target_node, g_.nodes, cw + ": node");
                index(ch.sampler, a.samplers, cw + ": sampler");
                const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
                GltfAccessor in(g_, s.input, cw + " times");
                in.expect({1}, {kFloat}, false);
                limit(in.count(), Limits::keysPerChannel, "keys in " + cw);
                const bool rotation = ch.target_path == "rotation";
                GltfAccessor value(g_, s.output, cw + " values");
                // Rotations have four components and may be packed as normalized integers;
                // translations and scales are three floats.
                value.expect({rotation ? 4 : 3},
                             rotation ? std::initializer_list<int>{kFloat, kByte, kShort, kUByte, kUShort}
                                      : std::initializer_list<int>{kFloat},
                             rotation);
                const bool cubic = s.interpolation == "CUBICSPLINE";
                // A cubic channel stores an in-tangent, a value and an out-tangent for each key.
                // Two keys then need 6 values, and the ones used are at places 1 and 4; the
                // tangents are not kept.
                const std::size_t per = cubic ? 3 : 1;
                if (in.count() == 0 || value.count() != in.count() * per) {
                    throw Fault(cw + ": " + num(value.count()) + " values for " + num(in.count()) + " times");
                }
                // The size before the insert is the place the new track will get. If the node is
                // known already, nothing is inserted and its old place comes back.
                auto [it, fresh] = trackOf.try_emplace(ch.target_node, clip->joints.size());
                if (fresh) {
                    clip->joints.emplace_back().joint = out_->nodes[static_cast<std::size_t>(ch.target_node)].name;
                }
                // Taken after the track may have been added, since growing the list can move its
                // elements.
                AnimationClip::JointTrack& track = clip->joints[it->second];
                const bool step = s.interpolation == "STEP";
                // Below any time that passes, so the first key is not compared with a real one.
                float last = -1;
                for (std::size_t k = 0; k < in.count(); ++k) {
                    const float t = in.real(k, 0);
                    if (!(t >= 0) || t < last) {
                        throw Fault(cw + ": key times must start at 0 or later and increase");
                    }
                    last = t;
                    const std::size_t v = k * per + (cubic ? 1 : 0); // a cubic key's value sits between its tangents
                    if (rotation) {
                        AnimationClip::RotationKey key;
                        key.time = t;
                        // Normalized before it is stored, because values from packed integers are
                        // rounded and seldom have a length of exactly 1.
                        key.rotation = mirrored(
                            Quat{value.real(v, 0), value.real(v, 1), value.real(v, 2), value.real(v, 3)}.normalized());
                        track.rotation.push_back(key);
                    } else {
                        AnimationClip::OffsetKey key{t, {value.real(v, 0), value.real(v, 1), value.real(v, 2)}};
                        if (ch.target_path == "scale") {
                            track.scale.push_back(key);
                        } else {
                            // Translations are mirrored as in readNodes(), and scales are left as
                            // they are there too, so a clip and the rest pose agree.
                            key.offset = mirrored(key.offset);
                            track.position.push_back(key);
                        }
                    }
                }
                // The times do not decrease, so `last` is the channel's latest; the clip lasts as
                // long as its longest channel. The step flag below is set for the one property
                // this channel drives, so a node may step its scale and still blend its rotation.
                end = std::max(end, last);
                (rotation                    ? track.stepRotation
                 : ch.target_path == "scale" ? track.stepScale
                                             : track.stepPosition) = step;
            }
            // Waits until all channels are read, as several of them can add to one track.
            for (auto& track : clip->joints) {
                AnimationClip::prepare(track);
            }
            // A clip with a single key at 0 would have no length; it gets a sixtieth of a second,
            // so code that divides by the duration does not meet a zero.
            clip->duration = std::max(end, 1.0f / 60.0f);
            std::string name = a.name.empty() ? "Clip " + std::to_string(ai) : a.name;
            out_->clips.push_back({name, clip});
        }
    }

    const tinygltf::Model& g_;
    std::shared_ptr<Model> out_;
    std::vector<int> maxJoint_; // per mesh, the highest joint a weighted vertex names
};

// Text without a line break is kept whole, since find() then gives npos. Trailing spaces and
// carriage returns are cut, so the message can stand on one line.
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

} // namespace

// Gives the model, or null with `error` set to a message that starts with the label; on success
// `error` is left untouched. The label serves for messages, as the model's file name and to spot a
// .glb ending. baseDir goes to tinygltf for files the glTF refers to.
std::shared_ptr<Model> GltfReader::read(const std::string& bytes, const std::string& label,
                                        const std::filesystem::path& baseDir, std::string& error) {
    if (bytes.size() > Limits::fileBytes) {
        error = label + ": " + num(bytes.size()) + " bytes (at most " + num(Limits::fileBytes) + ")";
        return nullptr;
    }
    const bool binaryName = label.size() >= 4 && label.compare(label.size() - 4, 4, ".glb") == 0;
    // The first bytes choose the parser, not the name: binary data under another name is still
    // read as binary. A .glb name without these bytes is refused at once, which gives a clearer
    // message than a failed parse as JSON.
    const bool binaryMagic = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    if (binaryName && !binaryMagic) {
        error = label + ": not a binary glTF file (it does not start with \"glTF\")";
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    ImageState images;
    // Must be set before loading, because tinygltf's own picture loader is compiled out above.
    // `images` is filled during the load and has to live until it ends.
    loader.SetImageLoader(&decodeImage, &images);
    tinygltf::Model g;
    std::string err, warn;
    bool ok = false;
    try {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        ok = binaryMagic ? loader.LoadBinaryFromMemory(&g, &err, &warn, data, static_cast<unsigned>(bytes.size()),
                                                       baseDir.string())
                         : loader.LoadASCIIFromString(&g, &err, &warn, bytes.data(),
                                                      static_cast<unsigned>(bytes.size()), baseDir.string());
    } catch (const std::exception& e) {
        // `ok` is still false here, so an exception ends in the same message path as a failed
        // load.
        err = e.what();
    }
    if (!ok) {
        // A picture's fault is the most exact reason and goes first, then the first line tinygltf
        // wrote, then a general phrase if both are empty.
        const std::string why = !images.fault.empty() ? images.fault : firstLine(err);
        error = label + ": " + (why.empty() ? "not a glTF file tinygltf can read" : why);
        return nullptr;
    }
    try {
        // The model takes over copies of what it needs, so the parsed file can go when this
        // function returns.
        auto model = Converter(g).run();
        model->file = label;
        return model;
    } catch (const Fault& f) {
        error = label + ": " + f.what();
    } catch (const std::exception& e) {
        // Catches what is not a fault of the file's content, such as running out of memory, so
        // that this too comes back as null and a message.
        error = label + ": " + e.what();
    }
    return nullptr;
}

} // namespace errands
