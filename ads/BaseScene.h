#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The base of the placement ad network's adapters.
// In a touch build, while the device's back key is held, the
// application quits.
class BaseScene : public Component {
public:
    static void describe(TypeBuilder<BaseScene>&) {}

protected:
    void update() override;
};

} // namespace errands
