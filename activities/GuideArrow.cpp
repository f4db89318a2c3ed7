/*
 * Keeps an arrow above the player or, when she is not active, above the car, and points it at the
 * current step marker. Each update first picks the target and the one to hover over, then shows or
 * hides the model, and moves and turns the object only while it is shown. Hiding affects the
 * "Model" child and not the component's own object, so update can bring the arrow back.
 */
#include "activities/GuideArrow.h"

#include "activities/StepMarker.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/ModalPanel.h"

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
    // Under a panel (the errand done, the pause) there is nowhere to go.
    const bool shown = target && over && !ModalPanel::top(engine());
    if (model && model->activeSelf() != shown) {
        model->setActive(shown);
    }
    if (!shown) {
        return;
    }
    if (auto* marker = target->getComponent<StepMarker>()) {
        Vec3 apart = target->position() - over->position();
        // Height is dropped, so only the distance across the ground is compared with the ring.
        apart.y = 0;
        if (apart.length() < marker->ringRadius() + markerArrowClearance) {
            marker->hideArrowForNow();
        }
    }
    Vec3 at = over->position() + Vec3{0, above, 0};
    Vec3 to = target->position();
    to.y = at.y; // level: it shows the way across the ground
    // The y of the forward direction is minus the sine of the downward angle: at 60 degrees it is
    // about -0.87, below -0.82, so the arrow moves ahead of her.
    if (const Camera* camera = Camera::main(engine()); camera && camera->object().forward().y < -kSteep) {
        const Vec3 way = to - at;
        const float length = way.length();
        // Guards the division below when the arrow is already over the target.
        if (length > 1e-3f) {
            // The smaller value keeps the arrow from passing the target: set to go 2 ahead with
            // 1.5 left, it moves 1.5.
            at = at + way * (std::min(aheadFromAbove.value, length) / length);
        }
    }
    object().setPosition(at);
    // Almost on top of the target there is no clear direction to face, so the arrow keeps its
    // rotation.
    if (Vec3::distance(to, at) > 0.05f) {
        object().lookAt(to, Vec3::up());
    }
}

void GuideArrow::describe(TypeBuilder<GuideArrow>& t) {
    t.field("player", &GuideArrow::player)
        .field("car", &GuideArrow::car)
        .field("height", &GuideArrow::height)
        .field("carHeight", &GuideArrow::carHeight)
        .field("markerArrowClearance", &GuideArrow::markerArrowClearance)
        .field("aheadFromAbove", &GuideArrow::aheadFromAbove);
}

} // namespace errands
