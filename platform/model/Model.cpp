#include "platform/model/Model.h"

#include "platform/core/Log.h"
#include "platform/model/GltfReader.h"

#include <fstream>
#include <map>
#include <mutex>

namespace errands {

std::size_t Model::triangleCount() const {
    std::size_t n = 0;
    for (const Node& node : nodes) {
        if (node.mesh >= 0 && node.lodOf < 0) {
            for (const Primitive& p : meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                n += p.indices.size() / 3;
            }
        }
    }
    return n;
}

std::size_t Model::jointCount() const {
    std::size_t n = 0;
    for (const Skin& s : skins) {
        n += s.joints.size();
    }
    return n;
}

const Model::Clip* Model::findClip(std::string_view name) const {
    for (const Clip& c : clips) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

std::string Model::nodePath(int node) const {
    std::string path;
    for (int at = node; at >= 0 && static_cast<std::size_t>(at) < nodes.size();
         at = nodes[static_cast<std::size_t>(at)].parent) {
        path = nodes[static_cast<std::size_t>(at)].name + (path.empty() ? "" : "/" + path);
    }
    return path;
}

namespace {

// Each node's stand-ins ("<name>.lod1" to ".lod9"), found by name: node names are unique in a model. A stand-in
// without a mesh, of a node without one, or past a gap in the levels is left an ordinary node.
void linkStandIns(Model& m) {
    std::map<std::string, int> byName;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        byName[m.nodes[i].name] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        Model::Node& node = m.nodes[i];
        if (node.mesh < 0 || node.lodOf >= 0) {
            continue;
        }
        for (int level = 1; level <= 9; ++level) {
            auto it = byName.find(node.name + ".lod" + std::to_string(level));
            if (it == byName.end() || m.nodes[static_cast<std::size_t>(it->second)].mesh < 0) {
                break;
            }
            node.lods.push_back(it->second);
            m.nodes[static_cast<std::size_t>(it->second)].lodOf = static_cast<int>(i);
        }
    }
}

} // namespace

std::shared_ptr<const Model> Model::read(const std::string& bytes, const std::string& label,
                                         const std::filesystem::path& baseDir, std::string& error) {
    std::shared_ptr<Model> model = GltfReader::read(bytes, label, baseDir, error);
    if (model) {
        linkStandIns(*model);
    }
    return model;
}

namespace {
// Whole files, read in one go; empty when the file cannot be read (`exists` false) or is over the limit.
bool readFile(const std::filesystem::path& file, std::string& bytes, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "no such file (looked for " + file.string() + ")";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        why = "cannot read " + file.string();
        return false;
    }
    if (static_cast<std::size_t>(size) > Model::Limits::fileBytes) {
        why = withThousands(static_cast<unsigned long long>(size)) + " bytes (at most " +
              withThousands(Model::Limits::fileBytes) + ")";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}
} // namespace

namespace {
// Parsed once per content: every build of a scene reads the file to see that it is unchanged (as scene and prefab
// files are), and a failure is remembered the same way, so its error is the same line each time.
std::shared_ptr<const Model> loadFile(const std::filesystem::path& file, const std::string& label, std::string& error) {
    struct Entry {
        std::string bytes;
        std::shared_ptr<const Model> model;
        std::string error;
    };
    static std::mutex mutex;
    static std::map<std::filesystem::path, Entry> cache;
    static std::uint64_t revisions = 0;
    constexpr std::size_t kMaxFiles = 512;

    std::string bytes;
    std::string why;
    if (!readFile(file, bytes, why)) {
        error = label + ": " + why;
        return nullptr;
    }
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(file); it != cache.end() && it->second.bytes == bytes) {
            error = it->second.error;
            return it->second.model;
        }
    }
    std::string fault;
    std::shared_ptr<const Model> model = Model::read(bytes, label, file.parent_path(), fault);
    std::lock_guard lock(mutex);
    if (model) {
        std::const_pointer_cast<Model>(model)->revision = ++revisions;
    }
    if (cache.size() >= kMaxFiles) {
        cache.clear();
    }
    cache[file] = Entry{std::move(bytes), model, fault};
    error = fault;
    return model;
}
} // namespace

std::shared_ptr<const Model> Model::load(const std::filesystem::path& assetRoot, const std::string& name,
                                         std::string& error) {
    return loadFile(assetRoot / "models" / name, name, error);
}

std::shared_ptr<const Model> AssetLoader<Model>::load(const std::filesystem::path& file, std::string& error) {
    // Named as scene data names it: the path below the last "models" folder.
    std::filesystem::path name;
    for (const auto& part : file) {
        name = part == "models" ? std::filesystem::path() : name / part;
    }
    return loadFile(file, name.empty() ? file.filename().string() : name.generic_string(), error);
}

} // namespace errands
