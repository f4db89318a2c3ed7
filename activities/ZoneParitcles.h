#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace errands {

// A chain of particle markers of which one is shown; it moves on by one per visit and stays on the last.
class ZoneParitcles : public Component {
public:
    std::vector<Ref<SceneObject>> Paritcles;
    std::int32_t i = 0;

    void ActivateNextParticle();

    static void describe(TypeBuilder<ZoneParitcles>& t);
};

} // namespace errands
