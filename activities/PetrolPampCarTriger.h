#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// Fires its event when the car drives up to the petrol pump.
class PetrolPampCarTriger : public Component {
public:
    SceneEvent Triggerevents;

    static void describe(TypeBuilder<PetrolPampCarTriger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

} // namespace errands
