/*
 * Stores a changed, positive size before invoking layoutChanged, so listeners read the new values.
 */
#include "platform/core/Screen.h"

namespace errands {

void Screen::resize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) {
        return;
    }
    width_ = width;
    height_ = height;
    layoutChanged.invoke();
}

} // namespace errands
