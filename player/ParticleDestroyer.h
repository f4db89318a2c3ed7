#pragma once

#include "platform/core/Component.h"

namespace errands {

// A one-shot effect: its object goes 1.0 s after its first frame, whether its particles still play or not.
class ParticleDestroyer : public Component {
public:
    static constexpr float kLifeSeconds = 1.0f;

protected:
    void start() override;
};

} // namespace errands
