#pragma once

struct SDL_Window;

namespace errands {

// The window in a web browser is the page's canvas; the page sizes it (the largest 16:9 box that fits, with bars)
// and the window follows. Only the browser build has these (BrowserCanvas.cpp).
namespace BrowserCanvas {
// Sets the window to the canvas' size on the page when that changed (the page was resized or turned); true then.
bool follow(SDL_Window* window);
} // namespace BrowserCanvas

} // namespace errands
