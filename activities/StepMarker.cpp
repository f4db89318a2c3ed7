#include "activities/StepMarker.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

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
        if (&(*it)->engine() == &engine && (!route || (*it)->route)) {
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
    if (SceneObject* arrow = object().findChild("Arrow")) {
        arrowHeight_ = arrow->localPosition().y;
    }
}

void StepMarker::onEnable() {
    live().push_back(this);
}

void StepMarker::onDisable() {
    auto& markers = live();
    markers.erase(std::remove(markers.begin(), markers.end(), this), markers.end());
}

void StepMarker::update() {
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
        .field("bob", &StepMarker::bob)
        .field("route", &StepMarker::route);
}

} // namespace errands
