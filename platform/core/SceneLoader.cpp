#include "platform/core/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace errands {

namespace {

// Scene and prefab files are parsed once for each text they hold: the gameplay scene is built again for every
// errand, and its prefabs for every object that uses them. Reading a file again is cheap beside parsing it, and
// comparing the text (not the file's time) never mistakes a quick rewrite for the old one. Null when the file
// cannot be read; a parse error throws (and nothing is kept).
std::shared_ptr<const Json> parsedFile(const std::filesystem::path& file) {
    struct Entry {
        std::string text;
        std::shared_ptr<const Json> json;
    };
    static std::mutex mutex;
    static std::map<std::filesystem::path, Entry> cache;
    constexpr std::size_t kMaxFiles = 256;

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(file); it != cache.end() && it->second.text == text) {
            return it->second.json;
        }
    }
    auto json = std::make_shared<const Json>(parseJsonInput(text));
    std::lock_guard lock(mutex);
    if (cache.size() >= kMaxFiles) {
        cache.clear();
    }
    cache[file] = Entry{std::move(text), json};
    return json;
}

} // namespace

StagedScene::StagedScene() = default;
StagedScene::~StagedScene() = default;
StagedScene::StagedScene(StagedScene&&) noexcept = default;
StagedScene& StagedScene::operator=(StagedScene&&) noexcept = default;

// ---------------------------------------------------------------- catalog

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
            break;
        }
    }
    sources_.push_back(std::move(s));
}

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

// ---------------------------------------------------------------- loader

namespace {
struct PendingComponent {
    Component* component;
    const Json* data;
    std::string objectPath;
    SceneObject* object;
};
// Far above what the game's own scenes use, far below what the builder's recursion could not take.
constexpr int kMaxObjectDepth = 256;
constexpr std::size_t kMaxPrefabDepth = 16;

std::string chainText(const std::vector<std::string>& chain) {
    std::string out;
    for (const auto& name : chain) {
        out += (out.empty() ? "" : " > ") + name;
    }
    return out;
}
} // namespace

class SceneLoader::Builder {
public:
    Builder(Engine& engine, const std::string& label, StagedScene& out) : engine_(engine), label_(label), out_(out) {}

    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
        if (objectPath.empty()) {
            throw SceneError(label_ + ": " + what);
        }
        throw SceneError(label_ + ": object " + inQuotes(objectPath) + ": " + what);
    }

    // An entry {"prefab": "Name", ...} stands for the object in <assets>/prefabs/Name.json; the entry's own name,
    // tag, active flag and transform replace the prefab's, and its components and children are added to it.
    // `chain` holds the prefabs expanded on the way down to this entry (a prefab's own "prefab" and the objects
    // above it), so a prefab that contains itself, directly or through others, is an error, not an endless loop.
    const Json& expandPrefab(const Json& entry, const std::string& where, std::vector<std::string>& chain) {
        const Json& nameJson = entry["prefab"];
        if (!nameJson.is_string()) {
            fail(where, "\"prefab\" must be a prefab name");
        }
        const std::string name = nameJson.get<std::string>();
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            chain.push_back(name);
            fail(where, "prefab " + inQuotes(name) + " contains itself (" + chainText(chain) + ")");
        }
        if (chain.size() >= kMaxPrefabDepth) {
            fail(where, "prefabs nested more than " + std::to_string(kMaxPrefabDepth) + " deep (" + chainText(chain) +
                            " > " + name + ")");
        }
        chain.push_back(name);
        const std::filesystem::path file = engine_.assets().root() / "prefabs" / (name + ".json");
        Json merged;
        try {
            // Read once per build: a scene uses the same prefab for many of its objects.
            auto& parsed = prefabFiles_[name];
            if (!parsed) {
                parsed = parsedFile(file);
            }
            if (!parsed) {
                fail(where, "no prefab " + inQuotes(name) + " (looked for " + file.string() + ")");
            }
            merged = *parsed;
        } catch (const SceneError&) {
            throw;
        } catch (const std::exception& e) {
            fail(where, "prefab " + file.string() + ": " + e.what());
        }
        if (!merged.is_object()) {
            fail(where, "prefab " + file.string() + " must hold one object description");
        }
        if (merged.contains("prefab")) {
            merged = expandPrefab(merged, where, chain);
        }
        static const std::set<std::string> replaced = {"name", "tag", "active", "position", "rotation", "scale"};
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "prefab") {
                continue;
            }
            if (it.key() == "components" || it.key() == "children") {
                if (!it->is_array()) {
                    fail(where, inQuotes(it.key()) + " must be an array");
                }
                Json& list = merged[it.key()];
                if (!list.is_array()) {
                    list = Json::array();
                }
                for (const auto& item : *it) {
                    list.push_back(item);
                }
            } else if (replaced.count(it.key())) {
                merged[it.key()] = *it;
            } else {
                fail(where, "unknown key " + inQuotes(it.key()));
            }
        }
        return prefabs_.emplace_back(std::move(merged));
    }

    // `depth` counts the objects above this one; `chain` the prefabs they came from (see expandPrefab).
    void buildObject(const Json& entry, SceneObject* parent, const std::string& parentPath, std::size_t index,
                     int depth, std::vector<std::string> chain) {
        std::string where = parentPath.empty() ? std::string() : parentPath + "/";
        where += "#";
        where += std::to_string(index);
        if (depth >= kMaxObjectDepth) {
            fail(where,
                 "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep through \"children\"");
        }
        const Json& j = entry.is_object() && entry.contains("prefab") ? expandPrefab(entry, where, chain) : entry;
        if (!j.is_object()) {
            fail(where, "expected an object description, got " + jsonKind(j));
        }
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string()) {
            fail(where, "every object needs a \"name\" string");
        }
        const std::string name = nameIt->get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        static const std::set<std::string> keys = {"name",     "tag",   "active",     "position",
                                                   "rotation", "scale", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!keys.count(it.key())) {
                fail(path, "unknown key " + inQuotes(it.key()));
            }
        }

        auto owned = std::make_unique<SceneObject>(engine_, name);
        SceneObject& o = *owned;
        out_.objects.push_back(std::move(owned));
        if (parent) {
            o.parent_ = parent;
            parent->children_.push_back(&o);
        } else {
            out_.roots.push_back(&o);
        }

        LoadContext ctx(&engine_, label_, nullptr);
        ctx.setObjectPath(path);
        if (auto it = j.find("tag"); it != j.end()) {
            std::string tag;
            ctx.setField("tag");
            FieldCodec<std::string>::read(*it, tag, ctx);
            o.tag_ = tag;
        }
        if (auto it = j.find("active"); it != j.end()) {
            ctx.setField("active");
            FieldCodec<bool>::read(*it, o.active_, ctx);
        }
        if (auto it = j.find("position"); it != j.end()) {
            ctx.setField("position");
            FieldCodec<Vec3>::read(*it, o.localPosition_, ctx);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            ctx.setField("rotation");
            FieldCodec<Quat>::read(*it, o.localRotation_, ctx);
        }
        if (auto it = j.find("scale"); it != j.end()) {
            ctx.setField("scale");
            FieldCodec<Vec3>::read(*it, o.localScale_, ctx);
        }

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) {
                fail(path, "\"components\" must be an array");
            }
            for (const auto& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    fail(path, "every component needs a \"type\" string");
                }
                const std::string typeName = cj["type"].get<std::string>();
                const TypeInfo* type = TypeRegistry::global().find(typeName);
                if (!type) {
                    fail(path, "unknown component type " + inQuotes(typeName));
                }
                Component& c = o.adoptComponent(type->create(), *type);
                pending_.push_back({&c, &cj, path, &o});
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                fail(path, "\"children\" must be an array");
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                buildObject((*it)[i], &o, path, i, depth + 1, chain);
            }
        }
    }

    SceneObject* resolve(std::string_view path, std::string& error) const {
        std::vector<std::string_view> parts;
        std::size_t begin = 0;
        while (true) {
            std::size_t end = path.find('/', begin);
            parts.push_back(path.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
            if (end == std::string_view::npos) {
                break;
            }
            begin = end + 1;
        }
        // nullptr in `level` stands for the scene root, whose children are the root objects.
        std::vector<SceneObject*> level{nullptr};
        if (parts[0] == "." || parts[0] == "..") {
            // Relative to the object that holds the component: "./Hand", "../Door", "."
            level = {base_};
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i] == ".") {
                continue;
            }
            if (parts[i] == "..") {
                if (level.size() != 1 || !level.front()) {
                    error = "path " + inQuotes(path) + " goes above the scene root";
                    return nullptr;
                }
                level = {level.front()->parent()};
                continue;
            }
            std::vector<SceneObject*> next;
            for (auto* o : level) {
                if (!o) {
                    for (auto* r : out_.roots) {
                        if (r->name() == parts[i]) {
                            next.push_back(r);
                        }
                    }
                    continue;
                }
                for (int k = 0; k < o->childCount(); ++k) {
                    if (o->child(k)->name() == parts[i]) {
                        next.push_back(o->child(k));
                    }
                }
            }
            level = std::move(next);
        }
        if (level.size() == 1 && !level.front()) {
            error = "path " + inQuotes(path) + " names the scene root, not an object";
            return nullptr;
        }
        if (level.empty()) {
            error = "no object at path " + inQuotes(path);
            return nullptr;
        }
        if (level.size() > 1) {
            error = "path " + inQuotes(path) + " is ambiguous (" + std::to_string(level.size()) + " objects)";
            return nullptr;
        }
        return level.front();
    }

    void fillFields() {
        LoadContext ctx(&engine_, label_, [this](std::string_view p, std::string& err) { return resolve(p, err); });
        for (const auto& pending : pending_) {
            Component& c = *pending.component;
            const TypeInfo& type = c.type();
            base_ = pending.object;
            ctx.setObjectPath(pending.objectPath);
            ctx.setComponent(type.name);
            for (auto it = pending.data->begin(); it != pending.data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") {
                    continue;
                }
                ctx.setField(key);
                if (key == "enabled") {
                    FieldCodec<bool>::read(*it, c.enabled_, ctx);
                    continue;
                }
                const FieldInfo* field = type.field(key);
                if (!field) {
                    ctx.setField("");
                    ctx.fail("unknown field " + inQuotes(key));
                }
                field->read(c, *it, ctx);
            }
            ctx.setField("");
        }
    }

private:
    Engine& engine_;
    const std::string& label_;
    StagedScene& out_;
    std::vector<PendingComponent> pending_;
    std::deque<Json> prefabs_; // expanded prefab entries; pending_ points into them
    std::map<std::string, std::shared_ptr<const Json>> prefabFiles_;
    SceneObject* base_ = nullptr;
};

StagedScene SceneLoader::build(Engine& engine, const Json& data, const std::string& label, std::string sceneName) {
    StagedScene staged;
    staged.name = std::move(sceneName);
    if (!data.is_object()) {
        throw SceneError(label + ": a scene file holds one JSON object");
    }
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.key() != "objects" && it.key() != "name") {
            throw SceneError(label + ": unknown key " + inQuotes(it.key()));
        }
    }
    auto objects = data.find("objects");
    if (objects == data.end() || !objects->is_array()) {
        throw SceneError(label + ": a scene file needs an \"objects\" array");
    }
    Builder builder(engine, label, staged);
    for (std::size_t i = 0; i < objects->size(); ++i) {
        builder.buildObject((*objects)[i], nullptr, "", i, 0, {});
    }
    builder.fillFields();
    return staged;
}

StagedScene SceneLoader::build(Engine& engine, const SceneCatalog::Source& source) {
    std::shared_ptr<const Json> data;
    try {
        if (source.file) {
            data = parsedFile(*source.file);
            if (!data) {
                throw SceneError("cannot read scene file " + source.file->string());
            }
        } else {
            data = std::make_shared<const Json>(parseJsonInput(source.text));
        }
    } catch (const SceneError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneError(source.label + ": " + e.what());
    }
    return build(engine, *data, source.label, source.name);
}

} // namespace errands
