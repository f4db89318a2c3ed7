#pragma once

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneEvent.h"
#include "platform/TypeRegistry.h"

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
