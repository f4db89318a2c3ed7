/*
 * Keeps a scene node's place in the tree and works out its world pose on demand. Setters write
 * local values and stamp the node from one shared counter; world reads go through worldPose(),
 * which recomputes only when the node or a parent carries a stamp newer than its cache. Nothing is
 * pushed down to children, so they notice a moved parent on their next read. The engine is told of
 * changes only while the object is attached.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace errands {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->active_ || o->destroyed_) {
            return false;
        }
    }
    return true;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    if (attached_) {
        engine_->refreshSubtree(*this);
    }
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto* c : children_) {
        if (c->name_ == name) {
            return c;
        }
    }
    return nullptr;
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    // An object missing from the list also gives 0, the same answer as for the first sibling.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) {
        o = o->parent_;
    }
    return *o;
}

std::string SceneObject::path() const {
    std::string out = name_;
    for (const SceneObject* p = parent_; p; p = p->parent_) {
        out = p->name_ + "/" + out;
    }
    return out;
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_) {
        if (p == &other) {
            return true;
        }
    }
    return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) {
        return;
    }
    // Walking up from the new parent catches a cycle, which would make the loops over parent_
    // endless.
    if (parent == this || (parent && parent->isDescendantOf(*this))) {
        Log::error("cannot make " + inQuotes(path()) + " a child of its own descendant " + inQuotes(parent->path()));
        return;
    }
    // World values must be read while the old parent is still in place; later they would be worked
    // out from the new one.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (attached_) {
        engine_->removeRoot(*this);
    }
    parent_ = parent;
    // The new parents need the mark too, or their moves would not advance watchedPoseClock() for
    // this object.
    if (poseWatched_) {
        watchPose();
    }
    touchPose();
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (attached_) {
        engine_->addRoot(*this);
    }

    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // A zero parent scale cannot be divided out, so the world value is kept: world 6 under
        // parent 2 gives local 3, under parent 0 it stays 6.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        touchPose();
    }
    if (attached_) {
        engine_->refreshSubtree(*this);
    }
}

void SceneObject::watchPose() {
    poseWatched_ = true;
    // Stopping at the first marked parent is enough because a marked object's own parents are
    // marked as well; setParent() keeps that true by calling this again.
    for (SceneObject* o = parent_; o && !o->poseWatched_; o = o->parent_) {
        o->poseWatched_ = true;
    }
}

const SceneObject::WorldPose& SceneObject::worldPose() const {
    bool current = true;
    for (const SceneObject* o = this; o; o = o->parent_) {
        // A cache filled when the counter stood at 7 is stale once this object or a parent takes
        // stamp 8 or later.
        if (o->poseStamp_ > worldStamp_) {
            current = false;
            break;
        }
    }
    if (current) {
        return world_;
    }
    if (parent_) {
        const WorldPose& p = parent_->worldPose();
        // Scale, then rotate, then move: with an unrotated parent at x 10 and scale 2, local x 3
        // lands at 10 + 2 * 3 = 16.
        world_.position = p.position + p.rotation * Vec3::scale(p.scale, localPosition_);
        world_.rotation = (p.rotation * localRotation_).normalized();
        world_.scale = Vec3::scale(p.scale, localScale_);
    } else {
        world_ = {localPosition_, localRotation_, localScale_};
    }
    // Taking the counter's present value rather than poseStamp_ covers parents stamped later than
    // this object.
    worldStamp_ = poseClock_;
    return world_;
}

Vec3 SceneObject::position() const {
    return worldPose().position;
}

void SceneObject::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touchPose();
}

Quat SceneObject::rotation() const {
    return worldPose().rotation;
}

void SceneObject::setRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    touchPose();
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 SceneObject::lossyScale() const {
    return worldPose().scale;
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
    const WorldPose& w = worldPose();
    return w.position + w.rotation * Vec3::scale(w.scale, local);
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    const WorldPose& w = worldPose();
    // Undoes transformPoint() in reverse order: first the move, then the rotation, and the scale
    // last.
    Vec3 p = w.rotation.inverse() * (world - w.position);
    Vec3 s = w.scale;
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    return {safeDiv(p.x, s.x), safeDiv(p.y, s.y), safeDiv(p.z, s.z)};
}

void SceneObject::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // This close to the target there is no usable direction, so the rotation stays as it is.
    if (dir.length() < 1e-6f) {
        return;
    }
    setRotation(Quat::lookRotation(dir, worldUp));
}

Component* SceneObject::findComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (type.isInstance(*c)) {
            return c.get();
        }
    }
    return nullptr;
}

Component* findComponentOfType(const SceneObject& object, const TypeInfo& type) {
    return object.findComponent(type);
}

Component& SceneObject::adoptComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->object_ = this;
    c->engine_ = engine_;
    c->type_ = &type;
    components_.push_back(std::move(c));
    return *components_.back();
}

void SceneObject::attachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component& added = adoptComponent(std::move(c), type);
    // By now the component is owned and has its object, engine and type set, so code run on waking
    // can use them.
    if (attached_) {
        engine_->awakeComponent(added);
        engine_->refreshComponent(added);
    }
}

} // namespace errands
