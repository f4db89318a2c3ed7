#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Base of the placement network's adapters: while the device's back key is held (Escape on the desktop), the
// application quits.
class BaseScene : public Component {
public:
    static void describe(TypeBuilder<BaseScene>&) {}

protected:
    void update() override;
};

} // namespace errands
