#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// The petrol pump bay's stop: holds a body still (kinematic) when the car arrives.
class CARRRRRRRR : public Component {
public:
    Ref<SceneObject> cartrig;

    static void describe(TypeBuilder<CARRRRRRRR>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
