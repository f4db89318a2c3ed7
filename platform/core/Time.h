#pragma once

#include <cstdint>

namespace errands {

// Frame clock. Game time is accumulated in double from the float frame times,
// so sixty frames of float(1/60) add up to at least one second.
class Time {
public:
    // Scaled seconds of the current frame.
    float deltaTime() const { return static_cast<float>(scaledDelta_); }
    double scaledDelta() const { return scaledDelta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    // Scaled seconds since the engine started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return scale_; }
    // The game uses 1 (running) and 0.0001 (paused). Negative values are clamped to 0.
    void setTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
    // Frames begun so far; the first frame is 1.
    std::uint64_t frameCount() const { return frame_; }

    // Whether `seconds` of scaled time have passed since game time `since`. Frame times and the time scale are
    // float32 values carrying up to about 1e-7 of relative error each, so a wait is compared within 2e-7 of its
    // length: a 1 s wait ends on frame 60 at 60 frames per second, and on frame 10,000 of 1 s frames while paused.
    bool hasElapsed(double since, double seconds) const { return time_ - since >= seconds * (1 - 2e-7); }

    // Starts a new frame of `dt` unscaled seconds.
    void advance(float dt) {
        ++frame_;
        unscaledDelta_ = dt < 0 ? 0 : dt;
        scaledDelta_ = static_cast<double>(unscaledDelta_) * static_cast<double>(scale_);
        time_ += scaledDelta_;
        unscaledTime_ += unscaledDelta_;
    }

private:
    std::uint64_t frame_ = 0;
    float unscaledDelta_ = 0;
    double scaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float scale_ = 1;
};

} // namespace errands
