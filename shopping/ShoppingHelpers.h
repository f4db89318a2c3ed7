#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiElements.h"

#include <string>

namespace errands {

// The animator on the mother's scene object (or another figure's); a missing one is a fault of the scene.
inline Animator& animatorOf(const Ref<SceneObject>& figure) {
    Animator* animator = figure->getComponent<Animator>();
    if (!animator) {
        throw MissingReference("\"" + figure->path() + "\" has no Animator");
    }
    return *animator;
}

// The shared HUD buttons act for the component that offered them last: its operation is their only listener.
template <class C> void bindOnly(Button& button, C* owner, void (C::*operation)()) {
    button.onClick.removeAllListeners();
    button.onClick.addListener(owner, operation);
}

} // namespace errands
