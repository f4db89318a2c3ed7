#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// A forecourt lane's trigger volume: the player or the car entering moves the zone's marker chain on by one.
class ParticalControllers : public Component {
public:
    Ref<SceneObject> zoneparticle;

    static void describe(TypeBuilder<ParticalControllers>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
