/*
 * Turns a scene's JSON into staged objects in two stages. Planning expands prefabs, generated
 * descriptions and included parts, checks the keys and types, and lays all objects out in one flat
 * list with parents before children. Building walks that list, makes the objects and their
 * components, and reads the component fields last, when a path can lead to any object of the
 * scene. A plan points into the parsed JSON instead of copying it, so the parsed files must live
 * as long as the plan does. Errors in the description are thrown as SceneError with the file's
 * label and, where known, the object's path.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonFileCache.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScenePlan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace errands {

// These are defined here because destroying the staged objects needs SceneObject to be a complete
// type.
StagedScene::StagedScene() = default;
StagedScene::~StagedScene() = default;
StagedScene::StagedScene(StagedScene&&) noexcept = default;
StagedScene& StagedScene::operator=(StagedScene&&) noexcept = default;

// ---------------------------------------------------------------- loader

namespace {
// The mutex guards byKey, which addObjectSource writes and sourceFor reads.
struct ObjectSources {
    std::mutex mutex;
    std::map<std::string, SceneLoader::ObjectSource, std::less<>> byKey;
};
ObjectSources& objectSources() {
    // Made on the first call, so it is ready even for a source registered during static
    // initialization.
    static ObjectSources sources;
    return sources;
}
// The source for one of the entry's keys, if it has one.
std::pair<std::string, SceneLoader::ObjectSource> sourceFor(const Json& entry) {
    ObjectSources& s = objectSources();
    std::lock_guard lock(s.mutex);
    // Keys are tried in sorted order and the first match wins. An entry with two source keys
    // expands the first; the second is then refused by checkKeys as unknown. The source is
    // returned by copy, so it runs after the lock is released.
    for (const auto& [key, source] : s.byKey) {
        if (entry.contains(key)) {
            return {key, source};
        }
    }
    return {};
}

// Far above what the game's own scenes use, far below what the builder's recursion could not take.
constexpr int kMaxObjectDepth = 256;
constexpr std::size_t kMaxPrefabDepth = 16;
constexpr std::size_t kMaxIncludeDepth = 16;

// Joins the names for an error message: Door, Handle, Door becomes "Door > Handle > Door".
std::string chainText(const std::vector<std::string>& chain) {
    std::string out;
    for (const auto& name : chain) {
        out += (out.empty() ? "" : " > ") + name;
    }
    return out;
}

// An object description with its prefabs merged in; it points into the parsed files instead of copying them.
struct Described {
    struct List {
        bool present = false;
        const Json* notArray = nullptr; // present but not an array
        std::vector<const Json*> items;
    };
    const Json* keys = nullptr; // the description whose own keys are checked (the innermost prefab's, or the entry)
    std::string generatedKey;   // the key of `keys` that a source expanded ("model"), allowed there
    const Json* name = nullptr;
    const Json* tag = nullptr;
    const Json* active = nullptr;
    const Json* position = nullptr;
    const Json* rotation = nullptr;
    const Json* scale = nullptr;
    List components;
    List children;

    // Gives the slot for a key whose later value replaces the earlier one, or nullptr for lists
    // and unknown keys. of() and mergeEntry() both use it, so a new key of this sort is added here
    // and in checkKeys.
    const Json** replaced(const std::string& key) {
        if (key == "name") {
            return &name;
        }
        if (key == "tag") {
            return &tag;
        }
        if (key == "active") {
            return &active;
        }
        if (key == "position") {
            return &position;
        }
        if (key == "rotation") {
            return &rotation;
        }
        if (key == "scale") {
            return &scale;
        }
        return nullptr;
    }

    // Holds pointers into `j`, which must outlive the result. Nothing is rejected here: a list
    // that is not an array is noted in notArray and unknown keys are passed over, so that later
    // steps can report them with the object's path.
    static Described of(const Json& j) {
        Described d;
        d.keys = &j;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "components" || it.key() == "children") {
                List& list = it.key() == "components" ? d.components : d.children;
                list.present = true;
                if (!it->is_array()) {
                    list.notArray = &*it;
                    continue;
                }
                for (const auto& item : *it) {
                    list.items.push_back(&item);
                }
            } else if (const Json** slot = d.replaced(it.key())) {
                *slot = &*it;
            }
        }
        return d;
    }
};

// A component that is made but whose fields are not read yet. Its pointers lead into the plan and
// the staged scene, so both must stay in place until fillFields() is done.
struct PendingComponent {
    Component* component;
    const ScenePlan::Part* part;
    const std::string* objectPath;
    const std::string* file;
    SceneObject* object;
};

// "errands/03-check-up.json" from a part's name and the label of the file that includes it.
std::string partLabel(const std::string& including, const std::string& name) {
    // Names resolve against the including file's folder: "b.json" included by "errands/a.json"
    // gives "errands/b.json", and by "Main.json" just "b.json".
    return (std::filesystem::path(including).parent_path() / name).lexically_normal().generic_string();
}
} // namespace

class SceneLoader::Builder {
public:
    // Parts named by the scene's file are looked for beside it (`dir`).
    Builder(Engine& engine, const std::string& label, std::filesystem::path dir)
        : engine_(engine), label_(label), dir_(std::move(dir)) {}

    // With an empty path the message speaks of the file as a whole.
    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
        if (objectPath.empty()) {
            throw SceneError(label_ + ": " + what);
        }
        throw SceneError(label_ + ": object " + inQuotes(objectPath) + ": " + what);
    }

    // Checks the scene description and works out its plan; throws SceneError as a build from it would.
    std::shared_ptr<const ScenePlan> plan(const Json& data, std::shared_ptr<const Json> keep) {
        if (!data.is_object()) {
            throw SceneError(label_ + ": a scene file holds one JSON object");
        }
        for (auto it = data.begin(); it != data.end(); ++it) {
            // The file's own "name" is accepted but not read; the staged scene takes its name from
            // the caller.
            if (it.key() != "objects" && it.key() != "name") {
                throw SceneError(label_ + ": unknown key " + inQuotes(it.key()));
            }
        }
        auto objects = data.find("objects");
        if (objects == data.end() || !objects->is_array()) {
            throw SceneError(label_ + ": a scene file needs an \"objects\" array");
        }
        auto made = std::make_shared<ScenePlan>();
        plan_ = made.get();
        // The plan's fields point into the scene's JSON, so a plan that outlives this load has to
        // own it. Callers pass null when the JSON outlives the plan anyway.
        plan_->scene = std::move(keep);
        plan_->assetRoot = engine_.assets().root();
        // Label 0 is the scene file itself, matching the initial labelIndex_; included parts are
        // appended after it.
        plan_->labels[0] = label_;
        for (std::size_t i = 0; i < objects->size(); ++i) {
            planObject((*objects)[i], -1, "", i, 0, {});
        }
        // The parsed prefabs and parts move into the plan for the same reason: component values
        // point into them. This empties the builder's maps, so a builder makes one plan.
        for (auto& [name, file] : prefabFiles_) {
            plan_->files.emplace_back(std::move(file));
        }
        for (auto& [name, file] : partFiles_) {
            plan_->files.emplace_back(std::move(file));
        }
        plan_ = nullptr;
        return made;
    }

    // An entry {"prefab": "Name", ...} stands for the object in <assets>/prefabs/Name.json; the entry's own name,
    // tag, active flag and transform replace the prefab's, and its components and children are added to it.
    // `chain` holds the prefabs expanded on the way down to this entry (a prefab's own "prefab" and the objects
    // above it), so a prefab that contains itself, directly or through others, is an error, not an endless loop.
    Described expandPrefab(const Json& entry, const std::string& where, std::vector<std::string>& chain) {
        const Json& nameJson = entry["prefab"];
        if (!nameJson.is_string()) {
            fail(where, "\"prefab\" must be a prefab name");
        }
        const std::string name = nameJson.get<std::string>();
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            // The repeated name is added so that the message shows the closed loop.
            chain.push_back(name);
            fail(where, "prefab " + inQuotes(name) + " contains itself (" + chainText(chain) + ")");
        }
        // With 16 names on the chain, a seventeenth prefab is refused.
        if (chain.size() >= kMaxPrefabDepth) {
            fail(where, "prefabs nested more than " + std::to_string(kMaxPrefabDepth) + " deep (" + chainText(chain) +
                            " > " + name + ")");
        }
        // The name is left on the chain on return. planObject hands this chain to the object's
        // children, which is how a prefab placed among its own children is found.
        chain.push_back(name);
        const std::filesystem::path file = engine_.assets().root() / "prefabs" / (name + ".json");
        const Json* parsed = nullptr;
        try {
            // Read once per build: a scene uses the same prefab for many of its objects.
            auto& read = prefabFiles_[name];
            // The map entry is created empty on the first use of a name; later uses find the
            // parsed file and skip the cache.
            if (!read.second) {
                read = {file, JsonFileCache::get(file)};
            }
            if (!read.second) {
                fail(where, "no prefab " + inQuotes(name) + " (looked for " + file.string() + ")");
            }
            parsed = read.second.get();
        } catch (const SceneError&) {
            // Errors raised by fail() inside the try already carry the label and path; catching
            // them below would wrap them a second time.
            throw;
        } catch (const std::exception& e) {
            fail(where, "prefab " + file.string() + ": " + e.what());
        }
        if (!parsed->is_object()) {
            fail(where, "prefab " + file.string() + " must hold one object description");
        }
        // A prefab may build on another one. The recursion returns the innermost description, and
        // each level merges its own keys over it on the way out, so the scene's entry has the last
        // word: names "Base", "Door" and "Front door", from the inside out, give "Front door".
        Described merged = parsed->contains("prefab") ? expandPrefab(*parsed, where, chain) : describe(*parsed, where);
        mergeEntry(merged, entry, "prefab", where);
        return merged;
    }

    // The entry as it stands, or, when it has a key a source expands, that source's description with the entry
    // merged in.
    Described describe(const Json& entry, const std::string& where) {
        auto [key, source] = sourceFor(entry);
        if (!source) {
            return Described::of(entry);
        }
        const Json& value = entry[key];
        SceneLoader::Generated g = source(engine_.assets().root(), value);
        // An error from a source is logged but does not stop the load as long as a description
        // came with it. The message prefers the entry's own name to its position.
        if (!g.error.empty()) {
            const Json* name = entry.contains("name") ? &entry["name"] : nullptr;
            const std::string at = name && name->is_string() ? name->get<std::string>() : where;
            Log::error(label_ + ": object " + inQuotes(at) + ": " + g.error);
        }
        if (!g.description || !g.description->is_object()) {
            fail(where, inQuotes(key) + " gave no object description");
        }
        // `merged` points into the generated description, so the plan keeps it, along with the
        // source and the value it was made from.
        plan_->generated.push_back({source, &value, g.description});
        Described merged = Described::of(*g.description);
        mergeEntry(merged, entry, key, where);
        // The keys a person wrote are the ones to check, so `keys` is the entry and not the
        // generated description; its source key is let through by generatedKey.
        merged.keys = &entry;
        merged.generatedKey = key;
        return merged;
    }

    // The entry's own keys over a description: name, tag, active flag and transform replace its own, components
    // and children are added after its own.
    void mergeEntry(Described& merged, const Json& entry, const std::string& skip, const std::string& where) {
        // Expects `entry` to be an object that outlives `merged`. `skip` is the key that caused
        // the expansion, and is not part of the description.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == skip) {
                continue;
            }
            if (it.key() == "components" || it.key() == "children") {
                if (!it->is_array()) {
                    fail(where, inQuotes(it.key()) + " must be an array");
                }
                Described::List& list = it.key() == "components" ? merged.components : merged.children;
                // Starts a new list when the base has none. A base value that is not an array is
                // dropped here, so no error is raised for it.
                if (!list.present || list.notArray) {
                    list = Described::List{true, nullptr, {}};
                }
                for (const auto& item : *it) {
                    list.items.push_back(&item);
                }
            } else if (const Json** slot = merged.replaced(it.key())) {
                *slot = &*it;
            } else if (skip == "prefab") {
                // Keys laid over a prefab have to be checked now, since checkKeys later sees just
                // the innermost description. With a source key, checkKeys looks at the entry
                // itself.
                fail(where, "unknown key " + inQuotes(it.key()));
            }
        }
    }

    // An entry {"include": "errands/03-check-up.json"} stands for the object described in that file (relative to the
    // file holding the entry), as if it were written there: one part of a long scene in a file of its own. Errors in
    // it name that file. A part may include others, but not itself.
    void includePart(const Json& entry, int parent, const std::string& parentPath, std::size_t index, int depth,
                     std::vector<std::string> chain, const std::string& where) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "include") {
                fail(where, "an \"include\" entry holds nothing else, found " + inQuotes(it.key()));
            }
        }
        const Json& nameJson = entry["include"];
        if (!nameJson.is_string() || nameJson.get_ref<const std::string&>().empty()) {
            fail(where, "\"include\" must name a scene part file");
        }
        const std::filesystem::path name = nameJson.get<std::string>();
        // has_root_name() catches names such as "C:part.json", which are not absolute on Windows
        // and yet leave the folder. The ".." test compares whole path elements, so a file called
        // "a..b.json" is allowed.
        if (name.is_absolute() || name.has_root_name() || name.extension() != ".json" ||
            std::find(name.begin(), name.end(), "..") != name.end()) {
            fail(where, "\"include\" must name a .json file beside the scene or below it, not " +
                            inQuotes(name.generic_string()));
        }
        const std::filesystem::path dir = partChain_.empty() ? dir_ : partChain_.back().parent_path();
        // Normalizing makes different spellings equal: "./a.json" and "a.json" give one path, for
        // the check against partChain_ as well as for the key in partFiles_.
        const std::filesystem::path file = (dir / name).lexically_normal();
        const std::string label = partLabel(label_, name.generic_string());
        if (std::find(partChain_.begin(), partChain_.end(), file) != partChain_.end()) {
            fail(where, "scene part " + inQuotes(label) + " includes itself");
        }
        if (partChain_.size() >= kMaxIncludeDepth) {
            fail(where, "scene parts nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
        }
        const Json* parsed = nullptr;
        try {
            // Read once per plan, however often it is named.
            auto& read = partFiles_[file];
            if (!read.second) {
                read = {file, JsonFileCache::get(file)};
            }
            if (!read.second) {
                fail(where, "no scene part " + inQuotes(label) + " (looked for " + file.string() + ")");
            }
            parsed = read.second.get();
        } catch (const SceneError&) {
            throw;
        } catch (const std::exception& e) {
            // fail() would name the including file, as label_ has not been switched yet; a part
            // that can't be parsed should be reported under its own label.
            throw SceneError(label + ": " + e.what());
        }
        // From here to the end of the method messages and objects belong to the part. The outer
        // values are put back on normal return; an exception skips that, and ends the whole plan.
        const std::string outerLabel = label_;
        const std::size_t outerIndex = labelIndex_;
        label_ = label;
        labelIndex_ = plan_->labels.size();
        // A part included twice gets two labels, one for each inclusion.
        plan_->labels.push_back(label);
        partChain_.push_back(file);
        if (!parsed->is_object()) {
            fail("", "a scene part file holds one object description");
        }
        const std::size_t part = plan_->parts.size();
        // Reserves the part's record before its objects are planned, with the count still unknown.
        // A part whose first object gets index 5 and which adds three in all ends up with first 5
        // and count 3, nested parts included.
        plan_->parts.push_back({labelIndex_, plan_->objects.size(), 0});
        // Parent, index and depth are passed on unchanged, as the include entry is no object of
        // its own. Depth therefore does not limit a chain of includes; the size of partChain_
        // does.
        planObject(*parsed, parent, parentPath, index, depth, std::move(chain));
        // Reached by index and not through a reference, because nested includes append to
        // plan_->parts and may move its elements.
        plan_->parts[part].count = plan_->objects.size() - plan_->parts[part].first;
        partChain_.pop_back();
        label_ = outerLabel;
        labelIndex_ = outerIndex;
    }

    // `depth` counts the objects above this one; `chain` the prefabs they came from (see expandPrefab).
    void planObject(const Json& entry, int parent, const std::string& parentPath, std::size_t index, int depth,
                    std::vector<std::string> chain) {
        // The name is not known until prefabs are merged, so errors before that give the position:
        // "Room/#2" is the third child of Room.
        std::string where = parentPath.empty() ? std::string() : parentPath + "/";
        where += "#";
        where += std::to_string(index);
        // Root objects have depth 0, so the deepest object allowed has depth 255.
        if (depth >= kMaxObjectDepth) {
            fail(where,
                 "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep through \"children\"");
        }
        // Tested before "prefab", so an entry with both keys is refused by includePart.
        if (entry.is_object() && entry.contains("include")) {
            includePart(entry, parent, parentPath, index, depth, std::move(chain), where);
            return;
        }
        const Described d = describeEntry(entry, where, chain);
        const std::string name = d.name->get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        checkKeys(d, path);

        // The index is taken before the object is appended and serves as the children's parent.
        // Since the object goes in ahead of its children, a parent's index is lower than theirs,
        // which build() relies on.
        const int self = static_cast<int>(plan_->objects.size());
        ScenePlan::Object o;
        o.name = name;
        o.path = path;
        o.parent = parent;
        o.label = labelIndex_;
        readPose(d, o);
        planComponents(d, o);
        plan_->objects.push_back(std::move(o));
        if (d.children.present) {
            if (d.children.notArray) {
                fail(path, "\"children\" must be an array");
            }
            for (std::size_t i = 0; i < d.children.items.size(); ++i) {
                // Each child gets its own copy of the chain, so a prefab used by one child does
                // not count as nesting for the next.
                planObject(*d.children.items[i], self, path, i, depth + 1, chain);
            }
        }
    }

    // The entry as written, or merged with its prefab; it must have a name.
    Described describeEntry(const Json& entry, const std::string& where, std::vector<std::string>& chain) {
        Described d;
        if (entry.is_object() && entry.contains("prefab")) {
            d = expandPrefab(entry, where, chain);
        } else if (!entry.is_object()) {
            fail(where, "expected an object description, got " + jsonKind(entry));
        } else {
            d = describe(entry, where);
        }
        // Checked after merging, so an entry may leave out the name and take the prefab's.
        if (!d.name || !d.name->is_string()) {
            fail(where, "every object needs a \"name\" string");
        }
        return d;
    }

    void checkKeys(const Described& d, const std::string& path) {
        static const std::set<std::string> keys = {"name",     "tag",   "active",     "position",
                                                   "rotation", "scale", "components", "children"};
        for (auto it = d.keys->begin(); it != d.keys->end(); ++it) {
            if (!keys.count(it.key()) && it.key() != d.generatedKey) {
                fail(path, "unknown key " + inQuotes(it.key()));
            }
        }
    }

    // The object's tag, active flag and local pose, read now so that each load only copies them.
    void readPose(const Described& d, ScenePlan::Object& o) {
        // No path resolver is given, as none of these values refers to another object. An absent
        // key leaves its optional empty, and build() then keeps the value a new SceneObject starts
        // with.
        LoadContext ctx(&engine_, label_, nullptr);
        ctx.setObjectPath(o.path);
        if (d.tag) {
            ctx.setField("tag");
            FieldCodec<std::string>::read(*d.tag, o.tag.emplace(), ctx);
        }
        if (d.active) {
            ctx.setField("active");
            FieldCodec<bool>::read(*d.active, o.active.emplace(), ctx);
        }
        if (d.position) {
            ctx.setField("position");
            FieldCodec<Vec3>::read(*d.position, o.position.emplace(), ctx);
        }
        if (d.rotation) {
            ctx.setField("rotation");
            FieldCodec<Quat>::read(*d.rotation, o.rotation.emplace(), ctx);
        }
        if (d.scale) {
            ctx.setField("scale");
            FieldCodec<Vec3>::read(*d.scale, o.scale.emplace(), ctx);
        }
    }

    // Each component's type and its fields looked up; the values are read when a load builds the object.
    void planComponents(const Described& d, ScenePlan::Object& o) {
        if (!d.components.present) {
            return;
        }
        if (d.components.notArray) {
            fail(o.path, "\"components\" must be an array");
        }
        // Components from a prefab come before those the entry adds, in the order the merge
        // collected them.
        for (const Json* cj : d.components.items) {
            if (!cj->is_object() || !cj->contains("type") || !(*cj)["type"].is_string()) {
                fail(o.path, "every component needs a \"type\" string");
            }
            const std::string typeName = (*cj)["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::global().find(typeName);
            if (!type) {
                fail(o.path, "unknown component type " + inQuotes(typeName));
            }
            ScenePlan::Part& part = o.components.emplace_back();
            part.type = type;
            for (auto it = cj->begin(); it != cj->end(); ++it) {
                if (it.key() == "type") {
                    continue;
                }
                ScenePlan::Field& f = part.fields.emplace_back();
                f.key = it.key();
                // "enabled" is a member of Component and not a registered field of the type, so it
                // is marked here and not looked up.
                f.enabled = it.key() == "enabled";
                // A key the type does not have gives nullptr. That is no error yet; fillFields()
                // reports it when a scene is built from the plan.
                f.field = f.enabled ? nullptr : type->field(it.key());
                f.value = &*it;
            }
        }
    }

    // Makes the planned objects and their components (parents before children, in file order), then reads the
    // components' fields.
    void build(const ScenePlan& plan, StagedScene& out) {
        // resolve() finds the root objects through out_, so it has to be set before any field is
        // read.
        out_ = &out;
        out.objects.reserve(plan.objects.size());
        // Runs parallel to plan.objects: made[i] is the object for entry i. A child with parent 0
        // can look up made[0] because the parent was made first.
        std::vector<SceneObject*> made;
        made.reserve(plan.objects.size());
        for (const auto& po : plan.objects) {
            auto owned = std::make_unique<SceneObject>(engine_, po.name);
            SceneObject& o = *owned;
            // Moving the unique_ptr does not move the object, so `o` stays valid.
            out.objects.push_back(std::move(owned));
            if (po.parent >= 0) {
                SceneObject* parent = made[static_cast<std::size_t>(po.parent)];
                o.parent_ = parent;
                parent->children_.push_back(&o);
            } else {
                out.roots.push_back(&o);
            }
            made.push_back(&o);
            if (po.tag) {
                // Here and below members are written directly, without going through setters,
                // while the hierarchy is still incomplete.
                o.tag_ = *po.tag;
            }
            if (po.active) {
                o.active_ = *po.active;
            }
            if (po.position) {
                o.localPosition_ = *po.position;
            }
            if (po.rotation) {
                o.localRotation_ = *po.rotation;
            }
            if (po.scale) {
                o.localScale_ = *po.scale;
            }
            for (const auto& part : po.components) {
                Component& c = o.adoptComponent(part.type->create(), *part.type);
                // Fields are put off until all objects exist. The label is that of the file the
                // object was described in, so an error in an included part names that part.
                pending_.push_back({&c, &part, &po.path, &plan.labels[po.label], &o});
            }
        }
        for (const auto& part : plan.parts) {
            out.parts.push_back({plan.labels[part.label], part.first, part.count});
        }
        // Must come after the loop over the objects: a field of the first object may name the last
        // one.
        fillFields();
        out_ = nullptr;
    }

    // Follows a path such as "Canvas/Panel" by name, one level at a time. On failure it returns
    // nullptr and puts the reason in `error`; it does not throw. It needs out_, and base_ as well
    // for relative paths.
    SceneObject* resolve(std::string_view path, std::string& error) const {
        std::vector<std::string_view> parts;
        std::size_t begin = 0;
        while (true) {
            std::size_t end = path.find('/', begin);
            // At least one part is pushed, even for an empty path, so parts[0] below exists.
            // "./Hand" splits into "." and "Hand".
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
                // Going up needs exactly one object to start from, and the scene root has no
                // parent.
                if (level.size() != 1 || !level.front()) {
                    error = "path " + inQuotes(path) + " goes above the scene root";
                    return nullptr;
                }
                // For a root object the parent is null, which stands for the scene root, so
                // "../Door" then looks among the root objects.
                level = {level.front()->parent()};
                continue;
            }
            // All objects with a matching name are followed, since the next part may settle which
            // one is meant: with two objects called Shelf and one Box between them, "Shelf/Box" is
            // unique.
            std::vector<SceneObject*> next;
            for (auto* o : level) {
                if (!o) {
                    for (auto* r : out_->roots) {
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
        // Reached by a path such as ".." on a component of a root object.
        if (level.size() == 1 && !level.front()) {
            error = "path " + inQuotes(path) + " names the scene root, not an object";
            return nullptr;
        }
        if (level.empty()) {
            error = "no object at path " + inQuotes(path);
            return nullptr;
        }
        if (level.size() > 1) {
            // Siblings may share a name, but a reference must lead to one object, so the loader
            // refuses to choose.
            error = "path " + inQuotes(path) + " is ambiguous (" + std::to_string(level.size()) + " objects)";
            return nullptr;
        }
        return level.front();
    }

private:
    void fillFields() {
        // One context serves all components. The resolver reads base_ at the time of the call, so
        // relative paths start from whichever object is being filled.
        LoadContext ctx(&engine_, label_, [this](std::string_view p, std::string& err) { return resolve(p, err); });
        for (const auto& pending : pending_) {
            Component& c = *pending.component;
            const TypeInfo& type = c.type();
            // Has to be updated before the component's fields are read, or "." would still mean
            // the previous component's object.
            base_ = pending.object;
            ctx.setFile(*pending.file);
            ctx.setObjectPath(*pending.objectPath);
            ctx.setComponent(type.name);
            for (const auto& f : pending.part->fields) {
                ctx.setField(f.key);
                if (f.enabled) {
                    FieldCodec<bool>::read(*f.value, c.enabled_, ctx);
                    continue;
                }
                if (!f.field) {
                    // The field is cleared first because the key belongs to no field; the message
                    // names it itself.
                    ctx.setField("");
                    ctx.fail("unknown field " + inQuotes(f.key));
                }
                f.field->read(c, *f.value, ctx);
            }
            ctx.setField("");
        }
    }

    Engine& engine_;
    std::string label_;          // of the file whose description is being planned
    std::size_t labelIndex_ = 0; // its index in the plan's labels
    std::filesystem::path dir_;
    std::vector<std::filesystem::path> partChain_; // the parts being planned, outermost first
    // Set while plan() runs.
    ScenePlan* plan_ = nullptr;
    StagedScene* out_ = nullptr;
    // Filled by build() and not cleared afterwards, so a builder builds one scene.
    std::vector<PendingComponent> pending_;
    // By prefab name; the path is kept beside the parsed file because the plan records both.
    std::map<std::string, std::pair<std::filesystem::path, std::shared_ptr<const Json>>> prefabFiles_;
    std::map<std::filesystem::path, std::pair<std::filesystem::path, std::shared_ptr<const Json>>> partFiles_;
    SceneObject* base_ = nullptr;
};

// Registering a key again replaces its source. Plans made earlier hold their own copy of the old
// one.
void SceneLoader::addObjectSource(std::string key, ObjectSource source) {
    ObjectSources& s = objectSources();
    std::lock_guard lock(s.mutex);
    s.byKey.insert_or_assign(std::move(key), std::move(source));
}

// `data` outlives the plan, which is local to this call, so the plan is not asked to keep it.
// Included parts are looked for in <assets>/scenes, as there is no file to be beside.
StagedScene SceneLoader::build(Engine& engine, const Json& data, const std::string& label, std::string sceneName) {
    StagedScene staged;
    staged.name = std::move(sceneName);
    Builder builder(engine, label, engine.assets().root() / "scenes");
    auto plan = builder.plan(data, nullptr);
    builder.build(*plan, staged);
    return staged;
}

namespace {
// Gives the parsed scene or throws SceneError. Parse errors get the source's label in front;
// errors that are SceneError already pass through unchanged.
std::shared_ptr<const Json> readSource(const SceneCatalog::Source& source) {
    try {
        if (!source.file) {
            return std::make_shared<const Json>(parseJsonInput(source.text));
        }
        auto data = JsonFileCache::get(*source.file);
        if (!data) {
            throw SceneError("cannot read scene file " + source.file->string());
        }
        return data;
    } catch (const SceneError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneError(source.label + ": " + e.what());
    }
}
} // namespace

StagedScene SceneLoader::build(Engine& engine, const SceneCatalog::Source& source) {
    auto data = readSource(source);
    if (!source.file) {
        return build(engine, *data, source.label, source.name);
    }
    StagedScene staged;
    staged.name = source.name;
    Builder builder(engine, source.label, source.file->parent_path());
    // `data` is handed over as the JSON to keep, since a cached plan can outlive this call.
    // build() works from the plan alone, so it makes no difference whether this builder ran the
    // planning or the plan came from an earlier load.
    auto plan = ScenePlan::cached(
        *source.file, data, [&] { return builder.plan(*data, data); }, engine.assets().root(), source.label);
    builder.build(*plan, staged);
    return staged;
}

// Plans the scene as a load would and describes that plan without making any objects. Unknown
// fields and bad component values therefore go unreported, as those are found while building.
Json SceneLoader::describe(Engine& engine, const SceneCatalog::Source& source) {
    auto data = readSource(source);
    Builder builder(engine, source.label, source.file ? source.file->parent_path() : engine.assets().root() / "scenes");
    auto plan = source.file ? ScenePlan::cached(
                                  *source.file, data, [&] { return builder.plan(*data, data); }, engine.assets().root(),
                                  source.label)
                            : builder.plan(*data, nullptr);
    return plan->describe();
}

} // namespace errands
