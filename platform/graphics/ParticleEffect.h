#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A particle effect's state (the window draws the particles). Runs on scaled game time, so it
// freezes with the pause. Stops when the component stops being live.
class ParticleEffect : public Component {
public:
    // Starts the effect whenever it becomes live.
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5; // seconds of one cycle
    bool emission = true;
    Color color;

    // Starts over from the beginning, also when already playing. Ignored (with a warning) when not live.
    void play();
    void stop();
    // Until stop(), the end of a one-shot effect, or the component stops being live.
    bool isPlaying() const { return playing_; }
    // Whether new particles are emitted while playing (the effect keeps playing either way).
    void setEmission(bool on) { emission = on; }
    bool emissionEnabled() const { return emission; }
    // Scaled seconds since play() (within the cycle for a loop); 0 when not playing.
    float playbackTime() const;

    static void describe(TypeBuilder<ParticleEffect>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    double elapsed() const;

    double startedAt_ = 0; // scaled engine time of the last play()
    bool playing_ = false;
};

} // namespace errands
