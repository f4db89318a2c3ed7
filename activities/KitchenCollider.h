#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace errands {

// Hides the kitchen's marker when the player arrives.
class KitchenCollider : public Component {
public:
    Ref<SceneObject> Partical;

    static void describe(TypeBuilder<KitchenCollider>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
