/*
 * Steps a UI image through a list of sprites in one looping task, which start launches.
 */
#include "player/AnimatedSprites.h"

namespace errands {

void AnimatedSprites::start() {
    startTask("Animate", Animate());
}

Task AnimatedSprites::Animate() {
    if (sprites.empty()) {
        co_return;
    }
    image->sprite = sprites[0];
    std::size_t next = 1;
    while (true) {
        co_await waitSeconds(kFrameSeconds);
        // Code may have shortened the list meanwhile.
        if (sprites.empty()) {
            co_return;
        }
        // Wrapping just before use applies the list's current size: with 3 sprites, next goes 1,
        // 2, then 3 wraps to 0.
        next %= sprites.size();
        image->sprite = sprites[next];
        ++next;
    }
}

void AnimatedSprites::describe(TypeBuilder<AnimatedSprites>& t) {
    t.field("sprites", &AnimatedSprites::sprites).field("image", &AnimatedSprites::image);
}

} // namespace errands
