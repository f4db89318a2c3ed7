#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace errands {

class Engine;

// A node of the scene graph: name, tag, active flag, transform, children and components.
// Objects are owned by the engine; hold them through Ref<SceneObject>, never raw pointers kept across frames.
class SceneObject final : public Object {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // Exact, case-sensitive comparison.
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag, and whether this object and all its parents are active (an object being destroyed counts as inactive).
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Enables or disables the components of this subtree as their live state changes.
    void setActive(bool active);
    // Destruction requested (the object is freed at the end of the frame).
    bool isDestroyed() const { return destroyed_; }

    // Hierarchy. Queries return nullptr when there is no such object.
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    SceneObject* findChild(std::string_view name) const; // direct child, first match
    int siblingIndex() const;
    SceneObject& root();
    // Names from the root down, joined by '/'.
    std::string path() const;
    // Re-parent (nullptr: become a root). keepWorldPose keeps position, rotation and, as far as possible, scale.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    bool isDescendantOf(const SceneObject& other) const;

    // Transform: local values relative to the parent, world values derived from them.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touchPose();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        touchPose();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touchPose();
    }
    Vec3 localEulerAngles() const { return localRotation_.euler(); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = Quat::fromEuler(degrees);
        touchPose();
    }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 eulerAngles() const { return rotation().euler(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Turn so that forward points at `target`, with `worldUp` as up.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    // Every change of a local transform or a parent takes a new number from one counter, so a system that keeps
    // something derived from the world pose (physics shapes, bounds) can tell it is still good without
    // recomputing it.
    static std::uint64_t poseClock() { return poseClock_; }
    // Whether this object's world pose (or scale) may have changed since the counter read `clock`.
    bool poseChangedSince(std::uint64_t clock) const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (o->poseStamp_ > clock) {
                return true;
            }
        }
        return false;
    }

    // Marks this object as one a system follows although it rarely moves: from then on a change of its pose, or
    // of a parent's, also moves watchedPoseClock(). The mark stays for the object's life (a stale mark only costs
    // a look), and goes with it to any new parent.
    void watchPose();
    // The poseClock() value of the last pose change of a watched object or of a parent of one: while it stays
    // below what a system read, none of the objects it watches has moved.
    static std::uint64_t watchedPoseClock() { return watchedPoseClock_; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // First match in this object and its descendants (depth first).
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (auto* t = getComponent<T>()) {
            return t;
        }
        for (auto* c : children_) {
            if (auto* t = c->template getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    Component* findComponent(const TypeInfo& type) const;

    // Adds a component created by code. It is awoken at once, and enabled if the object is active.
    template <class T>
    requires std::is_base_of_v<Component, T> T& addComponent() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attachComponent(std::move(owned), typeInfoFor<T>());
        return ref;
    }

    // Part of the engine's world (false while a scene is still being built).
    bool isAttached() const { return attached_; }

private:
    friend class Engine;
    friend class SceneLoader;

    template <class T> static const TypeInfo& typeInfoFor();
    void touchPose() {
        poseStamp_ = ++poseClock_;
        if (poseWatched_) {
            watchedPoseClock_ = poseClock_;
        }
    }
    // Adds without waking (scene loading wakes everything in file order afterwards).
    Component& adoptComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    void attachComponent(std::unique_ptr<Component> c, const TypeInfo& type);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyed_ = false;
    bool surviveLoads_ = false;
    bool attached_ = false; // part of the engine's live world (false while a scene is being built)
    std::size_t storageIndex_ = 0;
    std::size_t rootIndex_ = 0; // in the engine's roots while a root
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    std::uint64_t poseStamp_ = ++poseClock_;
    // The world pose worked out last, good while nothing in the parent chain took a newer stamp than worldStamp_.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const WorldPose& worldPose() const;
    mutable WorldPose world_;
    mutable std::uint64_t worldStamp_ = 0;
    bool poseWatched_ = false; // this object or one below it is watched (see watchPose)
    static inline std::uint64_t poseClock_ = 0;
    static inline std::uint64_t watchedPoseClock_ = 0;
};

} // namespace errands

#include "platform/core/TypeRegistry.h"

template <class T> const errands::TypeInfo& errands::SceneObject::typeInfoFor() {
    return TypeRegistry::global().ensure<T>();
}
