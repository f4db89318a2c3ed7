#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// The kitchen's trigger volume: hides the kitchen's marker when the player arrives.
class KitchenCollider : public Component {
public:
    Ref<SceneObject> Partical;

    static void describe(TypeBuilder<KitchenCollider>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
