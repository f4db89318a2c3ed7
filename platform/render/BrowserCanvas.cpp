/*
 * Keeps the SDL window the same size as the page's "#canvas" element, returning true only when it
 * had to resize.
 */
#include "platform/render/BrowserCanvas.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

namespace errands {

bool BrowserCanvas::follow(SDL_Window* window) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    const int w = static_cast<int>(std::lround(cssWidth));
    const int h = static_cast<int>(std::lround(cssHeight));
    int current = 0, currentHeight = 0;
    SDL_GetWindowSize(window, &current, &currentHeight);
    // A canvas with no area leaves the window as it was, and an unchanged size returns early, so
    // repeated calls neither resize nor log.
    if (w <= 0 || h <= 0 || (w == current && h == currentHeight)) {
        return false;
    }
    SDL_SetWindowSize(window, w, h);
    Log::info("window: the page's canvas is now " + std::to_string(w) + "x" + std::to_string(h));
    return true;
}

} // namespace errands
