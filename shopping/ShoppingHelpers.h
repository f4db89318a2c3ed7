#pragma once

#include "platform/Animator.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/UiElements.h"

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
