/*
 * While the pointer is over the prop and the player is in reach, onPointerOver stamps the frame
 * number, brightens the meshes and, on a press, starts the task that plays the other state and
 * flips open. The update compares that stamp with the current frame and restores the colours once
 * they differ. The saved colours double as the lit flag.
 */
#include "player/TappableProp.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

namespace errands {

void TappableProp::start() {
    // Every prop starts closed, whatever the scene says.
    open = false;
}

void TappableProp::update() {
    // The pointer-over pass runs before the updates: lit only while it saw the pointer this frame.
    if (isLit() && overFrame_ != engine().time().frameCount()) {
        unlight();
    }
}

void TappableProp::onDisable() {
    unlight();
}

void TappableProp::light() {
    if (isLit()) {
        return;
    }
    // Walks the whole subtree with a stack. Each colour is saved before it is changed, as unlight
    // restores from that copy.
    std::vector<SceneObject*> pending{&object()};
    while (!pending.empty()) {
        SceneObject* o = pending.back();
        pending.pop_back();
        for (auto* mesh : o->getComponents<MeshRenderer>()) {
            lit_.emplace_back(Ref<MeshRenderer>(mesh), mesh->color);
            const Color c = mesh->color;
            // Moves red and green 45% and blue 20% of the way to 1: red 0.2 becomes 0.56, blue 0.2
            // becomes 0.36.
            mesh->color = {c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.2f, c.a};
        }
        for (int i = 0; i < o->childCount(); ++i) {
            pending.push_back(o->child(i));
        }
    }
}

void TappableProp::unlight() {
    for (auto& [mesh, colour] : lit_) {
        if (MeshRenderer* m = mesh.get()) {
            m->color = colour;
        }
    }
    lit_.clear();
}

void TappableProp::onPointerOver() {
    const SceneObject* player = Player.get();
    if (!player || player->isDestroyed()) {
        return;
    }
    // A distance of exactly 15 is out of reach.
    if (!(Vec3::distance(player->position(), object().position()) < kReach)) {
        return;
    }
    overFrame_ = engine().time().frameCount();
    light();
    if (!engine().ensureSystem<Input>().pointerPressed()) {
        return;
    }
    if (open) {
        startTask("closing", closing());
    } else {
        startTask("opening", opening());
    }
}

Task TappableProp::opening() {
    Log::info("you are opening the door");
    propAnimator()->play(openState_);
    open = true;
    co_return;
}

Task TappableProp::closing() {
    Log::info("you are closing the door");
    propAnimator()->play(closeState_);
    open = false;
    co_return;
}

} // namespace errands
