#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Device.h"
#include "platform/core/Math.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// A scene load or unload in progress; finished at the earliest on the frame after the request.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string scene) : scene_(std::move(scene)) {}
    bool isDone() const { return done_; }
    // Done without effect (unknown scene, bad scene file, scene not loaded).
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class Engine;
    std::string scene_;
    bool done_ = false;
    bool failed_ = false;
};

// A service that takes part in every frame before the component updates (input, physics).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Systems run in ascending order: input (0), physics and triggers (100), the rest after.
    virtual int order() const { return 500; }
    // Before the start and update passes: read input, step physics, deliver trigger callbacks.
    virtual void beforeUpdate() {}
    // Something of the system's own fills the screen (a shown ad): nothing of the scene takes the pointer.
    virtual bool coversScreen() const { return false; }
};

struct EngineConfig {
    // Preference store file; empty means the in-memory store (tests). See PrefsStore::defaultPath().
    std::optional<std::filesystem::path> prefsFile;
    // Where scenes, sounds and other assets live; empty means the build's own assets folder.
    std::filesystem::path assetRoot;
    std::uint64_t randomSeed = 0x5eed;
};

// The engine: owns the world of scene objects, the frame loop and the services.
//
// Lifecycle, in one place:
//  - created: when a scene loads, every component of it is created and awoken in file order, whether its object
//    is active or not; then every component on an active object is enabled (onEnable), in file order.
//    Objects and components added later by code or copied from a template are awoken, then enabled, at once.
//  - enabled / disabled: whenever a component's live state changes (its enabled flag, its object's or a parent's
//    active flag, re-parenting, destruction). Deactivating an object also ends every timed sequence on it.
//  - started: once, just before the component's first update (the start pass at the top of the update step), or
//    earlier, just before its first trigger or pointer callback when it becomes live inside a volume.
//  - updated: every frame while live.
//  - destroyed: destroy() disables at once; the object is freed at the end of the frame (onDestroy first).
//
// One frame (step): time advances; systems run (input, physics, trigger callbacks); start pass; update pass;
// timed sequences resume; delayed destroys fall due; pending scene loads finish; destroyed objects are freed.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running game (the most recently created one still alive).
    static Engine& current();
    static Engine* currentOrNull();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    TaskScheduler& tasks() { return tasks_; }
    PrefsStore& prefs() { return *prefs_; }
    Device& device() { return device_; }
    Random& random() { return random_; }
    SceneCatalog& scenes() { return catalog_; }
    AssetLibrary& assets() { return assets_; }
    // The build settings (<asset root>/settings.json), read when the engine starts.
    Settings& settings() { return settings_; }
    // The view's size as the window reports it.
    Screen& screen() { return screen_; }
    // Where the assets are when none is asked for: <executable>/../share/family-errands when the game is installed
    // (that folder has scenes/), else $ERRANDS_ASSETS, else the source tree's assets folder the build was made from.
    static std::filesystem::path defaultAssetRoot();
    // <executable>/../share/family-errands when it holds a scenes folder, else empty.
    static std::filesystem::path installedAssetRoot(const std::filesystem::path& executable);

    // The first system (in order) that is an S, or nullptr. Asked every frame by many components, so the answer
    // is kept for each type until a system is added.
    template <class S> S* system() const {
        const std::size_t key = systemKey<S>();
        if (key < systemCache_.size() && systemCache_[key].known) {
            return static_cast<S*>(systemCache_[key].system);
        }
        S* found = nullptr;
        for (const auto& s : systems_) {
            if ((found = dynamic_cast<S*>(s.get()))) {
                break;
            }
        }
        if (!systemsGoing_) {
            if (key >= systemCache_.size()) {
                systemCache_.resize(key + 1);
            }
            systemCache_[key] = {found, true};
        }
        return found;
    }
    EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
    // Whether a system covers the screen now (see EngineSystem::coversScreen).
    bool screenCovered() const;
    // The system of type S, created (with S(Engine&)) on first use.
    template <class S> S& ensureSystem() {
        if (S* s = system<S>()) {
            return *s;
        }
        return static_cast<S&>(addSystem(std::make_unique<S>(*this)));
    }

    // ---- World
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Disables the object at once and frees it (with its children) at the end of the frame.
    void destroy(SceneObject& object);
    // Destroys after `delaySeconds` of scaled game time.
    void destroy(SceneObject& object, float delaySeconds);
    // Copies an object with its children and components (scene-file fields only); references inside the
    // copied subtree point to the copies. The copy is awoken and enabled at once.
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // The object's root survives scene loads.
    void markSurviveLoads(SceneObject& object);
    // First object of that name at any depth (active ones only unless includeInactive).
    SceneObject* find(std::string_view name, bool includeInactive = false) const;
    SceneObject* findRoot(std::string_view name) const;
    // Resolves "Root/Child/Grandchild".
    SceneObject* findPath(std::string_view path) const;
    const std::vector<SceneObject*>& roots() const {
        if (rootHoles_) {
            compactRoots();
        }
        return roots_;
    }
    std::size_t objectCount() const { return objects_.size(); }
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots()) {
            collectComponents<T>(*r, includeInactive, out);
        }
        return out;
    }

    // ---- Scenes
    // Replaces the current scene (all but the objects that survive loads) when it finishes, at the earliest
    // at the end of the next frame. An unknown scene logs an error and changes nothing.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    // Loads at the end of the current frame, or immediately when called between frames.
    std::shared_ptr<AsyncOperation> loadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> unloadSceneAsync(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }

    // ---- Frames
    void step(float dt);
    void runFrames(int count, float dt);
    bool inFrame() const { return inFrame_; }

private:
    friend class Component;
    friend class ComponentHooks;
    friend class SceneObject;

    struct SceneOp {
        enum class Kind { Load, Unload } kind;
        std::string name;
        std::uint64_t dueFrame;
        std::shared_ptr<AsyncOperation> op;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double since;
        double seconds;
    };

    // Lifecycle
    void refreshSubtree(SceneObject& root);
    void refreshObject(SceneObject& object);
    void refreshComponent(Component& c);
    void awakeComponent(Component& c);
    void addToUpdates(Component& c);
    void removeFromUpdates(Component& c);
    void runStartPass();
    // Starts a live component that has not started yet; true if it is live afterwards. Callbacks (triggers,
    // pointer) go through here first, so no component hears of anything before its start().
    bool startIfDue(Component& c);
    void runUpdatePass();

    // Ownership
    SceneObject& adopt(std::unique_ptr<SceneObject> object);
    void addRoot(SceneObject& object);
    void removeRoot(SceneObject& object);
    void compactRoots() const;
    void flushDestroyed();
    void freeSubtree(SceneObject& object);
    void processDelayedDestroys();
    void processSceneOps(bool all);
    void loadNow(SceneOp& op);
    void destroySceneObjects();
    SceneObject& cloneTree(const SceneObject& original, SceneObject* parent, Remap& remap,
                           std::vector<std::pair<const Component*, Component*>>& components);

    struct CachedSystem {
        void* system = nullptr; // the S* itself, as a base may sit at an offset in it
        bool known = false;
    };
    static std::size_t nextSystemKey();
    template <class S> static std::size_t systemKey() {
        static const std::size_t key = nextSystemKey();
        return key;
    }

    template <class T> static void collectComponents(const SceneObject& o, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !o.activeInHierarchy()) {
            return;
        }
        collectBelow<T>(o, includeInactive, out);
    }
    // `o` is active in the hierarchy (or inactive ones are wanted), so a child is when it is active itself: no walk
    // up the chain for every object.
    template <class T> static void collectBelow(const SceneObject& o, bool includeInactive, std::vector<T*>& out) {
        for (const auto& c : o.components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (const SceneObject* child : o.children_) {
            if (includeInactive || (child->active_ && !child->destroyed_)) {
                collectBelow<T>(*child, includeInactive, out);
            }
        }
    }

    Engine* previous_ = nullptr;
    Time time_;
    std::unique_ptr<PrefsStore> prefs_;
    Device device_;
    Random random_;
    SceneCatalog catalog_;
    AssetLibrary assets_;
    Settings settings_;
    // Before the systems: they may listen to it until they go.
    Screen screen_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemsSnapshot_;
    mutable std::vector<CachedSystem> systemCache_; // by systemKey<S>()
    bool systemsGoing_ = false;                     // being destroyed: nothing is kept

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // A removed root leaves a hole, closed up the next time the roots are read: freeing many roots stays linear.
    mutable std::vector<SceneObject*> roots_;
    mutable bool rootHoles_ = false;
    std::vector<Component*> updates_;
    bool updateHoles_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SceneOp> sceneOps_;
    std::string activeScene_;
    bool inFrame_ = false;
    bool shuttingDown_ = false;

    // Declared last: destroyed first, after the world has been torn down in ~Engine.
    TaskScheduler tasks_{time_};
};

} // namespace errands
