#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// An arrow that turns to face the gameplay controller's Arrow object (the front door), taken on its first frame.
class pointer : public Component {
public:
    Ref<SceneObject> target;

    static void describe(TypeBuilder<pointer>& t);

protected:
    void start() override;
    void update() override;
};

} // namespace errands
