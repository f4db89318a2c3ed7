/*
 * Keeps the enabled markers in one static list, in the order they were switched on, and shows or
 * hides each marker's children to match the trigger colliders on its parent. The search for the
 * current marker runs backwards, so the newest match wins. Two flags decide the child "Arrow":
 * shown_ for the marker as a whole and arrowShown_ for the arrow alone, and both must hold for it
 * to be active.
 */
#include "activities/StepMarker.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace errands {

std::vector<StepMarker*>& StepMarker::live() {
    static std::vector<StepMarker*> markers;
    return markers;
}

StepMarker* StepMarker::current(const Engine& engine, bool route) {
    const auto& markers = live();
    for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
        // The list is shared between engines, so markers of another engine have to be passed over.
        if (&(*it)->engine() == &engine && (!route || (*it)->route) && (*it)->volumeLive()) {
            return *it;
        }
    }
    return nullptr;
}

void StepMarker::awake() {
    if (SceneObject* ring = object().findChild("Ring"); ring && radius > 0) {
        const Vec3 s = ring->localScale();
        ring->setLocalScale({2 * radius, s.y, 2 * radius});
    }
    if (SceneObject* light = object().findChild("Beam"); light && beam > 0) {
        const Vec3 s = light->localScale();
        light->setLocalScale({s.x, beam, s.z});
        Vec3 p = light->localPosition();
        // Half the height: a beam of 6 is centred at 3, so a unit-tall mesh centred on its origin
        // keeps its foot at the marker's level.
        p.y = beam * 0.5f;
        light->setLocalPosition(p);
    }
    // Taken before update first moves the arrow, since the bob is measured from this height.
    if (SceneObject* arrow = object().findChild("Arrow")) {
        arrowHeight_ = arrow->localPosition().y;
    }
}

void StepMarker::onEnable() {
    live().push_back(this);
    show(volumeLive());
}

void StepMarker::onDisable() {
    auto& markers = live();
    // The list holds plain pointers, so a disabled marker must leave it; the others keep their
    // order, which current relies on.
    markers.erase(std::remove(markers.begin(), markers.end(), this), markers.end());
}

bool StepMarker::volumeLive() const {
    const SceneObject* volume = object().parent();
    if (!volume) {
        return true;
    }
    bool any = false;
    for (const Collider* c : volume->getComponents<Collider>()) {
        if (c->isTrigger()) {
            any = true;
            if (c->enabled()) {
                return true;
            }
        }
    }
    // A parent with no trigger collider at all has nothing to switch off, so the marker counts as
    // live.
    return !any;
}

void StepMarker::show(bool on) {
    if (on == shown_) {
        return;
    }
    shown_ = on;
    for (int i = 0; i < object().childCount(); ++i) {
        SceneObject* child = object().child(i);
        child->setActive(on && (arrowShown_ || child->name() != "Arrow"));
    }
    if (auto* effect = object().getComponent<ParticleEffect>()) {
        effect->setEnabled(on);
    }
}

float StepMarker::ringRadius() const {
    if (radius > 0) {
        return radius;
    }
    const SceneObject* ring = object().findChild("Ring");
    return ring ? ring->lossyScale().x * 0.5f : 0.0f;
}

void StepMarker::hideArrowForNow() {
    // This frame and the next: the guide arrow may update before or after the marker.
    arrowAsideBefore_ = engine().time().frameCount() + 2;
    showArrow(false);
}

void StepMarker::showArrow(bool on) {
    if (on == arrowShown_) {
        return;
    }
    arrowShown_ = on;
    if (SceneObject* arrow = object().findChild("Arrow")) {
        // Coming back also needs shown_, or the arrow would appear over a hidden marker.
        arrow->setActive(on && shown_);
    }
}

void StepMarker::update() {
    show(volumeLive());
    // Asked in frame 100, arrowAsideBefore_ is 102: updates in 100 and 101 keep the arrow hidden,
    // and 102 brings it back.
    showArrow(engine().time().frameCount() >= arrowAsideBefore_);
    time_ += engine().time().deltaTime();
    if (SceneObject* arrow = object().findChild("Arrow"); arrow && bob > 0) {
        Vec3 p = arrow->localPosition();
        p.y = arrowHeight_ + bob * std::sin(time_ * 3.0f);
        arrow->setLocalPosition(p);
    }
}

void StepMarker::describe(TypeBuilder<StepMarker>& t) {
    t.field("about", &StepMarker::about)
        .field("radius", &StepMarker::radius)
        .field("beam", &StepMarker::beam)
        .field("bob", &StepMarker::bob)
        .field("route", &StepMarker::route);
}

} // namespace errands
