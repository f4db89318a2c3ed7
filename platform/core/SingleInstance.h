#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace errands {

// The three ways a component can be the one instance of its kind. Each works on
// a static Ref<T> of the class, so a destroyed instance reads as absent.

// Live: set and not being destroyed.
template <class T> bool isLiveInstance(const Ref<T>& instance) {
    T* p = instance.get();
    return p && !p->object().isDestroyed();
}

// The last one created wins.
template <class T> void claimLastCreated(Ref<T>& instance, T& self) {
    instance = Ref<T>(&self);
}

// The first live one wins; later ones stay unregistered. Returns whether `self` holds the instance.
template <class T> bool claimIfNoneLive(Ref<T>& instance, T& self) {
    if (!isLiveInstance(instance)) {
        instance = Ref<T>(&self);
    }
    return instance.get() == &self;
}

// The first live one wins and survives scene loads; a later copy destroys its own object.
// Returns whether `self` holds the instance.
template <class T> bool claimPersistent(Ref<T>& instance, T& self) {
    if (isLiveInstance(instance) && instance.get() != &self) {
        self.engine().destroy(self.object());
        return false;
    }
    instance = Ref<T>(&self);
    self.engine().markSurviveLoads(self.object());
    return true;
}

} // namespace errands
