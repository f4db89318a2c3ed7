#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace errands {

// Holds a body still (kinematic) when the car arrives.
class CARRRRRRRR : public Component {
public:
    Ref<SceneObject> cartrig;

    static void describe(TypeBuilder<CARRRRRRRR>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
