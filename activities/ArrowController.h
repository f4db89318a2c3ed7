#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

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
