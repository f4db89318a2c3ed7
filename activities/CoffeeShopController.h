#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Opens the coffee shop: fires its event on its first frame, once per load of the scene.
class CoffeeShopController : public Component {
public:
    SceneEvent OnEnter;

    static void describe(TypeBuilder<CoffeeShopController>& t);

protected:
    void start() override;
};

} // namespace errands
