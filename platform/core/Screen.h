#pragma once

#include "platform/core/SceneEvent.h"

namespace errands {

// The size of the game's view as the window last reported it; 0 x 0 until it does (headless there is none).
// Whatever lays itself out to the view (an ad banner, an SDK's views) listens to layoutChanged instead of the
// window knowing about it.
class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether a window has reported a size yet.
    bool reported() const { return width_ > 0 && height_ > 0; }
    // Landscape when the view is at least as wide as it is high.
    bool landscape() const { return width_ >= height_; }

    // The window calls this with its drawable size whenever it may have changed; listeners run only on a change.
    void resize(int width, int height);

    // Runs after every change of size, the listeners in the order they were added.
    SceneEvent layoutChanged;

private:
    int width_ = 0;
    int height_ = 0;
};

} // namespace errands
