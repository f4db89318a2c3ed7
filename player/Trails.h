#pragma once

#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "platform/graphics/Renderers.h"

namespace errands {

// Fairy lights: a row of lights lit one after the other.
// Each child of the object is a step whose children 0 and 1 carry sprite renderers.
// One sprite at a time is lit (alpha 1.0) for 0.5 s, the rest are dim (alpha 0.6): first sprite, second sprite,
// then the next step, round and round. Every lit sprite takes the colour of the first step's first sprite.
class Trails : public Component {
public:
    static constexpr float kStepSeconds = 0.5f;
    static constexpr float kLit = 1.0f;
    static constexpr float kDim = 0.6f;

protected:
    // Starts over from step 0 with every sprite dimmed.
    void onEnable() override;
    // Ends the light, so enabling again never runs two of them.
    void onDisable() override;

private:
    Task Light();
    SpriteRenderer& sprite(int step, int which) const;
};

} // namespace errands
