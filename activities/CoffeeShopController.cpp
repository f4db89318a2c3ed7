/*
 * Passes the component's start on to a scene event, whose listeners decide what happens.
 */
#include "activities/CoffeeShopController.h"

namespace errands {

void CoffeeShopController::start() {
    OnEnter.invoke();
}

void CoffeeShopController::describe(TypeBuilder<CoffeeShopController>& t) {
    t.field("OnEnter", &CoffeeShopController::OnEnter);
}

} // namespace errands
