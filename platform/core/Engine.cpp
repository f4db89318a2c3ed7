/*
 * Owns the scene objects and moves them through their life: creation or cloning, awake, enabling,
 * start, updates, disabling and freeing. step() runs one frame in a fixed order: clock, systems,
 * start pass, update pass, tasks, timed destroys, scene operations, then the freeing of what was
 * destroyed. Component hooks may change the world while it is being walked, so the passes use
 * snapshots of Refs, index loops and nulled slots that are closed up later. For the same reason
 * destroy() disables and queues an object, and flushDestroyed() frees it.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace errands {

namespace {
Engine* g_current = nullptr;

// Parents come before their children, siblings in order. The entries are Refs, so a walker can
// tell when a callback has freed an object further down the list.
void collectPreOrder(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&o);
    for (int i = 0; i < o.childCount(); ++i) {
        collectPreOrder(*o.child(i), out);
    }
}
} // namespace

AssetLibrary& assetsOf(Engine& engine) {
    return engine.assets();
}

std::filesystem::path Engine::installedAssetRoot(const std::filesystem::path& executable) {
    if (executable.empty()) {
        return {};
    }
    std::error_code ec;
    // Two steps up from the program: /opt/game/bin/errands gives /opt/game/share/family-errands.
    // The folder counts only when it holds "scenes"; otherwise the result is empty and the caller
    // tries the next place.
    const auto root = executable.parent_path().parent_path() / "share" / "family-errands";
    return std::filesystem::is_directory(root / "scenes", ec) ? root : std::filesystem::path();
}

std::filesystem::path Engine::defaultAssetRoot() {
    // An installed game (bin/errands beside share/family-errands) reads its own, wherever it was installed.
    std::error_code ec;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (auto installed = installedAssetRoot(ec ? std::filesystem::path() : executable); !installed.empty()) {
        return installed;
    }
    // Consulted only when no installed assets were found beside the program; a variable set to an
    // empty string counts as unset.
    if (const char* env = std::getenv("ERRANDS_ASSETS"); env && *env) {
        return env;
    }
    // A build folder reads the source tree's.
    return ERRANDS_DEFAULT_ASSET_ROOT;
}

Engine::Engine(EngineConfig config)
    : random_(config.randomSeed), assets_(config.assetRoot.empty() ? defaultAssetRoot() : config.assetRoot) {
    // Engines may nest: the newest one is current, and its destructor puts the previous one back.
    // They must therefore end in the reverse order of their creation.
    previous_ = g_current;
    g_current = this;
    // Never a throwing look at the file: an asset folder the player cannot read is told of, not an abort.
    std::error_code ec;
    if (const auto file = assets_.root() / "settings.json"; std::filesystem::exists(file, ec)) {
        settings_.load(file);
    } else if (ec && ec != std::errc::no_such_file_or_directory) {
        Log::error("cannot read the build settings " + file.string() + ": " + ec.message());
    }
    if (config.prefsFile) {
        prefs_ = std::make_unique<PrefsStore>(*config.prefsFile);
    } else {
        prefs_ = std::make_unique<PrefsStore>(PrefsStore::inMemory());
    }
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Tear the world down through the normal path: disable, onDestroy, free.
    std::vector<SceneObject*> roots = this->roots();
    // Walks a copy of the root list, since the hooks run by destroy() may add or remove roots.
    for (auto* r : roots) {
        destroy(*r);
    }
    flushDestroyed();
    objects_.clear();
    systemsGoing_ = true;
    systemCache_.clear();
    // The systems go last, after onDisable and onDestroy have run, because components may still
    // use them there.
    systems_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        throw std::logic_error("no engine is running");
    }
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

bool Engine::screenCovered() const {
    for (const auto& s : systems_) {
        if (s->coversScreen()) {
            return true;
        }
    }
    return false;
}

std::size_t Engine::nextSystemKey() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

EngineSystem& Engine::addSystem(std::unique_ptr<EngineSystem> system) {
    // The new one may come first of its kinds, or be the first of one.
    systemCache_.clear();
    // upper_bound places a system behind those of equal order, so equals keep the order they were
    // added in: a new 800 among 100, 800, 900 lands between 800 and 900.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                               [](int order, const std::unique_ptr<EngineSystem>& s) { return order < s->order(); });
    return **systems_.insert(at, std::move(system));
}

// ---------------------------------------------------------------- lifecycle

void Engine::refreshSubtree(SceneObject& root) {
    // Walk a snapshot: callbacks may re-parent, deactivate or destroy objects under us.
    std::vector<Ref<SceneObject>> order;
    collectPreOrder(root, order);
    for (auto& ref : order) {
        if (SceneObject* o = ref.get()) {
            refreshObject(*o);
        }
    }
}

void Engine::refreshObject(SceneObject& object) {
    // Indexed, with the size read again each turn: a hook may add a component and make the vector
    // reallocate.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        refreshComponent(*object.components_[i]);
    }
    // Tasks depend on the object being active, not on the component's enabled flag, so disabling
    // one component leaves its tasks running. They are stopped after the onDisable hooks above.
    if (!object.activeInHierarchy()) {
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            object.components_[i]->stopAllTasks();
        }
    }
}

void Engine::refreshComponent(Component& c) {
    const SceneObject& o = *c.object_;
    // Before awake() has run, or before the object is attached to the world, nothing becomes live.
    // Scene loading relies on this to hold back onEnable until the staged objects are ready.
    const bool want = c.awoken_ && c.enabled_ && o.attached_ && o.activeInHierarchy();
    if (want == c.live_) {
        return;
    }
    // Set before the hook runs, so a refresh of this component from inside its own hook compares
    // with the new state and does not call the same hook twice.
    c.live_ = want;
    if (want) {
        if (c.started_) {
            addToUpdates(c);
        } else {
            // A component disabled and enabled again before the start pass is queued twice;
            // startIfDue() skips the second entry because started_ is set by then.
            startQueue_.emplace_back(&c);
        }
        ComponentHooks::guarded(c, "onEnable", [&] { c.onEnable(); });
    } else {
        removeFromUpdates(c);
        ComponentHooks::guarded(c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::awakeComponent(Component& c) {
    if (c.awoken_) {
        return;
    }
    // Set before the call, so that awake() cannot be entered a second time from within itself.
    c.awoken_ = true;
    ComponentHooks::guarded(c, "awake", [&] { c.awake(); });
}

void Engine::addToUpdates(Component& c) {
    // updateIndex_ is the component's slot in updates_, or -1 when it has none. The check keeps a
    // component from being listed, and so updated, twice.
    if (c.updateIndex_ >= 0 || (c.type_ && !c.type_->overridesUpdate)) {
        return;
    }
    c.updateIndex_ = static_cast<std::int32_t>(updates_.size());
    updates_.push_back(&c);
}

void Engine::removeFromUpdates(Component& c) {
    if (c.updateIndex_ < 0) {
        return;
    }
    // The slot is nulled rather than erased, because an update() may cause this while
    // runUpdatePass() walks the vector by index. The pass closes the holes when it is done.
    updates_[static_cast<std::size_t>(c.updateIndex_)] = nullptr;
    c.updateIndex_ = -1;
    updateHoles_ = true;
}

void Engine::runStartPass() {
    // Components enabled by a start() are started in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        if (Component* c = startQueue_[i].get()) {
            startIfDue(*c);
        }
    }
    startQueue_.clear();
}

bool Engine::startIfDue(Component& c) {
    if (c.live_ && !c.started_) {
        c.started_ = true;
        ComponentHooks::guarded(c, "start", [&] { c.start(); });
        // start() may have disabled its own component. It then stays out of the updates, and
        // refreshComponent() adds it when it next becomes live, since started_ is now set.
        if (c.live_) {
            addToUpdates(c);
        }
    }
    return c.live_;
}

void Engine::runUpdatePass() {
    // Components that become live during the pass are updated from the next frame on.
    const std::size_t count = updates_.size();
    // One guard around the loop (free while nothing throws); after a throw the loop goes on with the next one.
    std::size_t i = 0;
    // Entered again after a throw. If slot 3 throws, the handler logs it and moves i to 4, and a
    // new try block carries on from there, so one failing component does not cost the others their
    // update.
    while (i < count) {
        Component* current = nullptr;
        try {
            for (; i < count; ++i) {
                // The components are scattered on the heap: ask for the ones a few places ahead early.
                if (i + 8 < count) {
                    __builtin_prefetch(updates_[i + 8]);
                }
                // A null slot belongs to a component that stopped being live, perhaps earlier in
                // this same pass; it gets no further update.
                if ((current = updates_[i])) {
                    current->update();
                }
            }
        } catch (const std::exception& e) {
            Log::error(current->identify() + ": update: " + e.what());
            ++i;
        } catch (...) {
            Log::error(current->identify() + ": update: unknown exception");
            ++i;
        }
    }
    if (updateHoles_) {
        updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
        // The slots have shifted, so the stored indices must follow: [A, null, C] becomes [A, C],
        // and C's index goes from 2 to 1. With a stale index removeFromUpdates() would null
        // another component's slot.
        for (std::size_t i = 0; i < updates_.size(); ++i) {
            updates_[i]->updateIndex_ = static_cast<std::int32_t>(i);
        }
        updateHoles_ = false;
    }
}

// ---------------------------------------------------------------- world

SceneObject& Engine::adopt(std::unique_ptr<SceneObject> object) {
    // objects_ owns every adopted object; parents, children and roots are plain pointers. The
    // index lets freeSubtree() find the owning slot without a search.
    object->storageIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    return *objects_.back();
}

void Engine::addRoot(SceneObject& object) {
    object.rootIndex_ = roots_.size();
    roots_.push_back(&object);
}

void Engine::removeRoot(SceneObject& object) {
    // The stored index is trusted only if the slot still holds this object, so removing an object
    // that is not a root does nothing.
    if (object.rootIndex_ < roots_.size() && roots_[object.rootIndex_] == &object) {
        roots_[object.rootIndex_] = nullptr;
        rootHoles_ = true;
    }
}

void Engine::compactRoots() const {
    // Closes the holes without reordering the remaining roots, because find() and findRoot()
    // return the first match in that order.
    std::erase(roots_, nullptr);
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        roots_[i]->rootIndex_ = i;
    }
    rootHoles_ = false;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    SceneObject& o = adopt(std::make_unique<SceneObject>(*this, std::move(name)));
    // Attached at once: a new object has no components yet, so there is no awake() to run first.
    o.attached_ = true;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    } else {
        addRoot(o);
    }
    return o;
}

void Engine::destroy(SceneObject& object) {
    if (object.destroyed_) {
        return;
    }
    // Set before the refresh, so that an onDisable hook destroying the same object again returns
    // above instead of queueing it twice.
    object.destroyed_ = true;
    if (object.attached_) {
        refreshSubtree(object);
    }
    // Freed by the next flushDestroyed(), so pointers to the object stay usable until then.
    destroyQueue_.emplace_back(&object);
}

void Engine::destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        destroy(object);
        return;
    }
    delayedDestroys_.push_back({Ref<SceneObject>(&object), time_.time(), delaySeconds});
}

void Engine::markSurviveLoads(SceneObject& object) {
    // The mark goes on the root because destroySceneObjects() looks at roots alone; the whole tree
    // is kept along with the object.
    object.root().surviveLoads_ = true;
}

SceneObject* Engine::find(std::string_view name, bool includeInactive) const {
    // Breadth by roots, depth first within each root, in scene order.
    struct Walker {
        std::string_view name;
        bool includeInactive;
        SceneObject* walk(SceneObject& o) const {
            // An inactive object hides its entire subtree, as nothing below it can be active in
            // the hierarchy.
            if (!includeInactive && !o.activeInHierarchy()) {
                return nullptr;
            }
            if (o.name() == name) {
                return &o;
            }
            for (int i = 0; i < o.childCount(); ++i) {
                if (SceneObject* hit = walk(*o.child(i))) {
                    return hit;
                }
            }
            return nullptr;
        }
    } walker{name, includeInactive};
    for (auto* r : roots()) {
        if (SceneObject* hit = walker.walk(*r)) {
            return hit;
        }
    }
    return nullptr;
}

SceneObject* Engine::findRoot(std::string_view name) const {
    for (auto* r : roots()) {
        if (r->name() == name) {
            return r;
        }
    }
    return nullptr;
}

// The first part names a root, each later part a child of the object found so far: "A/B" looks up
// root A, then its child B. There is no backtracking, so with two roots named A only the first is
// searched. Unlike find(), no check of the active state is made here.
SceneObject* Engine::findPath(std::string_view path) const {
    SceneObject* current = nullptr;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        std::string_view part =
            path.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        current = current ? current->findChild(part) : findRoot(part);
        if (!current || end == std::string_view::npos) {
            return current;
        }
        begin = end + 1;
    }
    return current;
}

// Copies the structure alone: objects, transforms, and components with their enabled flag but
// without field values. The pairs gathered in components and remap let instantiate() fill the
// fields afterwards. The copies are not attached and no awake() runs here.
SceneObject& Engine::cloneTree(const SceneObject& original, SceneObject* parent, Remap& remap,
                               std::vector<std::pair<const Component*, Component*>>& components) {
    SceneObject& copy = adopt(std::make_unique<SceneObject>(*this, original.name_));
    copy.tag_ = original.tag_;
    copy.active_ = original.active_;
    copy.localPosition_ = original.localPosition_;
    copy.localRotation_ = original.localRotation_;
    copy.localScale_ = original.localScale_;
    copy.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&copy);
    }
    remap.add(&original, &copy);
    for (const auto& c : original.components_) {
        Component& added = copy.adoptComponent(c->type_->create(), *c->type_);
        added.enabled_ = c->enabled_;
        remap.add(c.get(), &added);
        components.emplace_back(c.get(), &added);
    }
    for (auto* child : original.children_) {
        cloneTree(*child, &copy, remap, components);
    }
    return copy;
}

SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    return instantiate(original, original.position(), original.rotation(), parent);
}

SceneObject& Engine::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> components;
    // Cloned without a parent and linked further down. If the parent lay inside the original,
    // linking first would put the copy among the children still being walked, and the cloning
    // would not end.
    SceneObject& copy = cloneTree(original, nullptr, remap, components);
    copy.name_ = original.name_ + "(Clone)";
    // Fields are copied once the whole tree exists. A reference from one part of the original to
    // another can then be mapped to its copy, even when the target was cloned later.
    for (auto& [from, to] : components) {
        for (const auto& field : from->type_->fields) {
            field.copy(*from, *to, remap);
        }
    }
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    }
    copy.setPosition(position);
    copy.setRotation(rotation);

    std::vector<Ref<SceneObject>> order;
    collectPreOrder(copy, order);
    for (auto& ref : order) {
        ref->attached_ = true;
    }
    if (!parent) {
        addRoot(copy);
    }
    for (auto& [from, to] : components) {
        (void)from;
        awakeComponent(*to);
    }
    // Enabling waits until the awake() calls above are done, so an onEnable run from here finds
    // the other cloned components awake.
    refreshSubtree(copy);
    return copy;
}

void Engine::processDelayedDestroys() {
    if (delayedDestroys_.empty()) {
        return;
    }
    std::vector<DelayedDestroy> due;
    // Entries still waiting stay in front in their old order; those that are due, or whose object
    // is already gone, move to the back. They are taken out of the list before destroy() runs, as
    // its hooks may add new delayed destroys.
    auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(), [&](const DelayedDestroy& d) {
        return d.object && !time_.hasElapsed(d.since, d.seconds);
    });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(delayedDestroys_.end()));
    delayedDestroys_.erase(it, delayedDestroys_.end());
    for (auto& d : due) {
        if (SceneObject* o = d.object.get()) {
            destroy(*o);
        }
    }
}

void Engine::flushDestroyed() {
    // onDestroy may destroy more objects; they are freed in the same flush.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Null when an earlier entry already freed the object, as when a parent and its child are
        // destroyed in the same frame.
        if (SceneObject* o = destroyQueue_[i].get()) {
            freeSubtree(*o);
        }
    }
    destroyQueue_.clear();
}

// Works in two rounds. First the hooks run for the whole subtree while its objects still exist, so
// an onDestroy can reach its children and siblings; then the objects are unlinked and freed.
void Engine::freeSubtree(SceneObject& object) {
    std::vector<Ref<SceneObject>> order;
    collectPreOrder(object, order);
    for (auto& ref : order) {
        if (SceneObject* o = ref.get()) {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // Not live any more (destroy disabled it), but a child moved in since may still be.
                if (c.live_) {
                    c.live_ = false;
                    removeFromUpdates(c);
                    ComponentHooks::guarded(c, "onDisable", [&] { c.onDisable(); });
                }
                c.stopAllTasks();
                if (c.awoken_) {
                    ComponentHooks::guarded(c, "onDestroy", [&] { c.onDestroy(); });
                }
                // Repeated in case onDestroy() started a task, which must not outlive its
                // component.
                c.stopAllTasks();
            }
        }
    }
    // Detach the subtree root, then free children before parents.
    if (SceneObject* p = object.parent_) {
        p->children_.erase(std::remove(p->children_.begin(), p->children_.end(), &object), p->children_.end());
        object.parent_ = nullptr;
    } else if (object.attached_) {
        removeRoot(object);
    }
    // Going backwards through the pre-order list frees children first: root, A, A1, B is freed as
    // B, A1, A, root.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = it->get();
        if (!o) {
            continue;
        }
        for (auto& c : o->components_) {
            // A hook may have made a component live again since the first round; its pointer must
            // not stay in updates_ once it is freed.
            removeFromUpdates(*c);
        }
        const std::size_t index = o->storageIndex_;
        if (index < objects_.size() && objects_[index].get() == o) {
            if (index != objects_.size() - 1) {
                // The last object takes the freed slot, which avoids shifting the rest. With [P,
                // Q, R], freeing P gives [R, Q] and R's index becomes 0. The order of objects_ is
                // therefore not the scene order.
                std::swap(objects_[index], objects_.back());
                objects_[index]->storageIndex_ = index;
            }
            objects_.pop_back();
        }
    }
}

// ---------------------------------------------------------------- scenes

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    // An unknown name is not queued: the operation comes back already done and failed, and the
    // current scene stays.
    if (!catalog_.find(name)) {
        Log::error("Scene " + inQuotes(name) + " couldn't be loaded because it is not in the build list");
        op->done_ = true;
        op->failed_ = true;
        return op;
    }
    sceneOps_.push_back({SceneOp::Kind::Load, std::string(name), time_.frameCount() + 1, op});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::loadScene(std::string_view name) {
    auto op = loadSceneAsync(name);
    if (op->isDone()) {
        return op;
    }
    // The entry at the back is the one just queued, because a failed request has returned above.
    // Its due frame is moved from the next frame to the current one, so inside a frame it is
    // picked up by the scene step at the frame's end.
    sceneOps_.back().dueFrame = time_.frameCount();
    if (!inFrame_) {
        // Outside a frame the load happens before this call returns. Operations still waiting are
        // run as well, in the order requested, so an older load cannot replace this scene later.
        processSceneOps(true);
        flushDestroyed();
    }
    return op;
}

std::shared_ptr<AsyncOperation> Engine::unloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    // The name is not checked yet: which scene is active is decided when the operation runs, and a
    // load queued earlier may have changed it by then.
    sceneOps_.push_back({SceneOp::Kind::Unload, std::string(name), time_.frameCount() + 1, op});
    return op;
}

void Engine::destroySceneObjects() {
    std::vector<SceneObject*> roots = this->roots();
    for (auto* r : roots) {
        if (!r->surviveLoads_) {
            destroy(*r);
        }
    }
    // Free the old scene before the new one is created, so single instances of the old scene read as gone.
    flushDestroyed();
}

void Engine::loadNow(SceneOp& op) {
    const SceneCatalog::Source* source = catalog_.find(op.name);
    StagedScene staged;
    try {
        if (!source) {
            throw SceneError("scene " + inQuotes(op.name) + " is not in the build list");
        }
        // The new scene is built completely before the old one is touched, so a scene that fails
        // to build leaves the current one running.
        staged = SceneLoader::build(*this, *source);
    } catch (const std::exception& e) {
        Log::error("scene " + inQuotes(op.name) + " not loaded: " + e.what());
        op.op->failed_ = true;
        op.op->done_ = true;
        return;
    }
    destroySceneObjects();
    activeScene_ = op.name;

    std::vector<SceneObject*> all;
    all.reserve(staged.objects.size());
    for (auto& o : staged.objects) {
        all.push_back(&adopt(std::move(o)));
    }
    // File order; walking the objects (not a list made beforehand) also wakes components that an awake adds.
    std::vector<Ref<SceneObject>> attachOrder(all.begin(), all.end());
    // Three passes over the new objects: awake, attach, enable. While they are unattached nothing
    // on them can become live, so their awake() calls are finished before the first of them gets
    // onEnable.
    for (auto& ref : attachOrder) {
        // The Ref is tested on each turn because an awake() may lead to its own object being
        // freed.
        for (std::size_t i = 0; ref && i < ref->components_.size(); ++i) {
            awakeComponent(*ref->components_[i]);
        }
    }
    for (auto& ref : attachOrder) {
        if (SceneObject* o = ref.get()) {
            o->attached_ = true;
            if (!o->parent_) {
                addRoot(*o);
            }
        }
    }
    // Enabled in file order: parents before children, components in order.
    for (auto& ref : attachOrder) {
        if (SceneObject* o = ref.get()) {
            refreshObject(*o);
        }
    }
    op.op->done_ = true;
}

void Engine::processSceneOps(bool all) {
    const std::uint64_t frame = time_.frameCount();
    // Ops requested while processing (by awake or onEnable) wait for their own due frame.
    std::vector<SceneOp> due;
    // Requests keep their order. One made in frame 10 by loadSceneAsync() is due in 11: it stays
    // in the list while the frame is 10 and runs in frame 11. With all set, due frames are
    // ignored.
    auto it = std::stable_partition(sceneOps_.begin(), sceneOps_.end(),
                                    [&](const SceneOp& op) { return !all && op.dueFrame > frame; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(sceneOps_.end()));
    sceneOps_.erase(it, sceneOps_.end());
    for (auto& op : due) {
        if (op.kind == SceneOp::Kind::Load) {
            loadNow(op);
        } else if (op.name == activeScene_) {
            // Roots marked to survive loads stay in the world, and afterwards no scene is active.
            destroySceneObjects();
            activeScene_.clear();
            op.op->done_ = true;
        } else {
            Log::error("Scene " + inQuotes(op.name) + " can't be unloaded because it is not loaded");
            op.op->failed_ = true;
            op.op->done_ = true;
        }
    }
}

// ---------------------------------------------------------------- frames

void Engine::step(float dt) {
    // Makes loadScene() wait for the scene step below instead of replacing the world under a
    // running update.
    inFrame_ = true;
    time_.advance(dt);
    // A system created during the pass (on first use) takes part from the next frame on.
    systemsSnapshot_.clear();
    for (auto& s : systems_) {
        systemsSnapshot_.push_back(s.get());
    }
    for (auto* s : systemsSnapshot_) {
        // Guarded one by one, so a system that throws a standard exception does not keep the later
        // ones from running.
        try {
            s->beforeUpdate();
        } catch (const std::exception& e) {
            Log::error(std::string("engine system: ") + e.what());
        }
    }
    // Starts come before updates, so a component that became live since the last frame gets
    // start() and its first update() in this same frame.
    runStartPass();
    runUpdatePass();
    tasks_.resumeAll();
    processDelayedDestroys();
    processSceneOps(false);
    // Last, so that objects destroyed by updates, tasks, timers or scene changes are freed in the
    // frame that destroyed them, when none of the passes above is still walking.
    flushDestroyed();
    inFrame_ = false;
}

void Engine::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        step(dt);
    }
}

} // namespace errands
