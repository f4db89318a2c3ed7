#include "activities/GuideArrow.h"

#include "activities/StepMarker.h"
#include "platform/animation/CutscenePlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/navigation/Navigation.h"
#include "platform/ui/ModalPanel.h"

#include <cmath>

namespace errands {

namespace {
// A camera this far down (the sine of about 55 degrees) sees the arrow over her head on top of her.
constexpr float kSteep = 0.82f;
} // namespace

SceneObject* GuideArrow::currentTarget() const {
    const SceneObject* p = player.get();
    const SceneObject* c = car.get();
    // The car counts only when the player is missing or inactive. The marker asked for with true
    // is then preferred, and the plain call below is the fallback.
    const bool driving = (!p || !p->activeInHierarchy()) && c && c->activeInHierarchy();
    StepMarker* marker = driving ? StepMarker::current(engine(), true) : nullptr;
    if (!marker) {
        marker = StepMarker::current(engine());
    }
    return marker ? &marker->object() : nullptr;
}

void GuideArrow::update() {
    SceneObject* model = object().findChild("Model");
    SceneObject* target = currentTarget();
    SceneObject* over = nullptr;
    float above = height;
    if (SceneObject* p = player.get(); p && p->activeInHierarchy()) {
        over = p;
    } else if (SceneObject* c = car.get(); c && c->activeInHierarchy()) {
        over = c;
        above = carHeight;
    }
    // Under a panel (the errand done, the pause) there is nowhere to go; in a close-up it would fill the view.
    const bool shown = target && over && !ModalPanel::top(engine()) && !CutscenePlayer::anyShowing(engine());
    if (model && model->activeSelf() != shown) {
        model->setActive(shown);
    }
    if (!shown) {
        return;
    }
    if (auto* marker = target->getComponent<StepMarker>()) {
        Vec3 apart = target->position() - over->position();
        apart.y = 0;
        if (apart.length() < marker->ringRadius() + markerArrowClearance) {
            marker->hideArrowForNow();
        }
    }
    Vec3 at = over->position() + Vec3{0, above, 0};
    const bool walking = over == player.get();
    Vec3 to = walking ? wayPoint(over->position(), target->position(), target) : target->position();
    aim_ = to;
    to.y = at.y; // level: it shows the way across the ground
    if (const Camera* camera = Camera::main(engine()); camera && camera->object().forward().y < -kSteep) {
        const Vec3 way = to - at;
        const float length = way.length();
        if (length > 1e-3f) {
            at = at + way * (std::min(aheadFromAbove.value, length) / length);
        }
    }
    object().setPosition(at);
    if (Vec3::distance(to, at) <= 0.05f) {
        return;
    }
    object().lookAt(to, Vec3::up());
    const Camera* camera = Camera::main(engine());
    if (walking || !camera || carTilt <= 0) {
        return;
    }
    // Over the car the camera looks along it from just above: a level arrow would show as an edge-on bar, so its
    // face turns toward the camera about the camera's own right, keeping which way it points on the screen.
    Vec3 right = camera->object().right();
    right.y = 0;
    if (right.length() > 1e-4f) {
        object().setRotation(Quat::angleAxis(-static_cast<float>(carTilt), right.normalized()) * object().rotation());
    }
}

Vec3 GuideArrow::wayPoint(Vec3 from, Vec3 to, const SceneObject* target) {
    const Navigation* nav = Navigation::of(engine());
    if (!nav) {
        return to;
    }
    sinceWay_ += engine().time().deltaTime();
    if (target != wayTarget_ || sinceWay_ >= kRepathSeconds || way_.empty()) {
        way_ = nav->path(from, to);
        wayTarget_ = target;
        sinceWay_ = 0;
    }
    // The first point of the way she has not reached yet.
    constexpr float kReached = 1.0f;
    for (const Vec3& p : way_) {
        if (std::hypot(p.x - from.x, p.z - from.z) > kReached) {
            return p;
        }
    }
    return to;
}

void GuideArrow::describe(TypeBuilder<GuideArrow>& t) {
    t.field("player", &GuideArrow::player)
        .field("car", &GuideArrow::car)
        .field("height", &GuideArrow::height)
        .field("carHeight", &GuideArrow::carHeight)
        .field("markerArrowClearance", &GuideArrow::markerArrowClearance)
        .field("aheadFromAbove", &GuideArrow::aheadFromAbove)
        .field("carTilt", &GuideArrow::carTilt);
}

} // namespace errands
