#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace errands {

// A lane's chain of particle markers, one shown at a time: it moves on by one per visit and stays on the last.
class ZoneParitcles : public Component {
public:
    std::vector<Ref<SceneObject>> Paritcles;
    std::int32_t i = 0;

    void ActivateNextParticle();

    static void describe(TypeBuilder<ZoneParitcles>& t);
};

} // namespace errands
