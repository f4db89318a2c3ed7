#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Base of the placement network's adapters: in a touch build, while the device's back key is held, the
// application quits.
class BaseScene : public Component {
public:
    static void describe(TypeBuilder<BaseScene>&) {}

protected:
    void update() override;
};

} // namespace errands
