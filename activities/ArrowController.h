#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Turns its arrow to face Target every frame; with no target (or a destroyed one) the arrow keeps its rotation.
class ArrowController : public Component {
public:
    Ref<SceneObject> Target;

    static void describe(TypeBuilder<ArrowController>& t);

protected:
    void update() override;
};

} // namespace errands
