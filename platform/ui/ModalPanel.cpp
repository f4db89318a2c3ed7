/*
 * Keeps the open panels in a live list and works out from it which one gets the clicks. Enabling
 * stamps a panel and lists it, disabling takes it off, and each query scans the list afresh, so no
 * stored top can go stale.
 */
#include "platform/ui/ModalPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveComponents.h"
#include "platform/core/SceneObject.h"

namespace errands {

namespace {
std::uint64_t openings = 0;
} // namespace

void ModalPanel::onEnable() {
    // A panel enabled again gets a new, higher stamp and so queues behind open ones of equal
    // order.
    openedAt_ = ++openings;
    LiveComponents<ModalPanel>::add(*this);
}

void ModalPanel::onDisable() {
    LiveComponents<ModalPanel>::remove(*this);
}

ModalPanel* ModalPanel::top(const Engine& engine) {
    ModalPanel* best = nullptr;
    for (ModalPanel* panel : LiveComponents<ModalPanel>::of(engine)) {
        // Orders 0, 5, 5 stamped 1, 2, 3 give the panel stamped 2.
        if (!best || panel->order > best->order ||
            (panel->order == best->order && panel->openedAt_ < best->openedAt_)) {
            best = panel;
        }
    }
    return best;
}

bool ModalPanel::holds(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (o == &this->object()) {
            return true;
        }
    }
    return false;
}

bool ModalPanel::reachable(const Component& element) {
    const Engine& engine = element.engine();
    if (engine.screenCovered()) {
        return false;
    }
    const ModalPanel* panel = top(engine);
    return !panel || panel->holds(element.object());
}

void ModalPanel::describe(TypeBuilder<ModalPanel>& t) {
    t.field("order", &ModalPanel::order)
        .field("hidesRest", &ModalPanel::hidesRest)
        .field("OnBack", &ModalPanel::OnBack);
}

} // namespace errands
