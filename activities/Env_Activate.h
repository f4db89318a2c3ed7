#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// Switches a part of the town (street stalls, waiting patients) on when it is created.
class Env_Activate : public Component {
public:
    Ref<SceneObject> Env;

    static void describe(TypeBuilder<Env_Activate>& t);

protected:
    void awake() override;
};

} // namespace errands
