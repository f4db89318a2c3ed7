#pragma once

#include "platform/core/Component.h"

namespace errands {

// Debug keys a scene may carry: digit one loads "Structure_01" at once, escape (the back key) quits.
class SceneSwitch : public Component {
protected:
    void update() override;
};

} // namespace errands
