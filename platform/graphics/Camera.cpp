/*
 * Tracks the live cameras of all engines, finds the newest one of an engine and turns viewport
 * points into world rays. Enabling stamps a camera from a shared counter and lists it; disabling
 * unlists it. The stamp, not the list order, decides which camera wins.
 */
#include "platform/graphics/Camera.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace errands {

namespace {
std::uint64_t g_enableCounter = 0;
}

void Camera::onEnable() {
    enabledAt_ = ++g_enableCounter;
    live_.push_back(this);
}

void Camera::onDisable() {
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    // Dividing by 360 halves the angle and converts it to radians: 60 degrees gives tan(30°),
    // about 0.577 at distance 1.
    const float halfHeight = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    const float halfWidth = halfHeight * aspect;
    // Viewport y grows downwards; camera space y grows upwards.
    Vec3 local{(viewport.x * 2 - 1) * halfWidth, (1 - viewport.y * 2) * halfHeight, 1};
    const SceneObject& o = object();
    return {o.position(), (o.rotation() * local).normalized()};
}

Camera* Camera::main(Engine& engine) {
    Camera* best = nullptr;
    for (auto* c : live_) {
        if (&c->engine() == &engine && (!best || c->enabledAt_ > best->enabledAt_)) {
            best = c;
        }
    }
    return best;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("aspect", &Camera::aspect);
}

} // namespace errands
