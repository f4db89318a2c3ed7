#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneEvent.h"
#include "platform/TypeRegistry.h"

namespace errands {

// Fires its event on its first frame, once per load of the scene.
class CoffeeShopController : public Component {
public:
    SceneEvent OnEnter;

    static void describe(TypeBuilder<CoffeeShopController>& t);

protected:
    void start() override;
};

} // namespace errands
