#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace errands {

// A zone's trigger volume: the player or the car entering moves the zone's marker chain on by one.
class ParticalControllers : public Component {
public:
    Ref<SceneObject> zoneparticle;

    static void describe(TypeBuilder<ParticalControllers>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
