#include "platform/render/Window.h"

#include "platform/render/TextMeshPass.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/WindowEvents.h"
#ifdef __EMSCRIPTEN__
#include "platform/render/BrowserCanvas.h"
#endif

#include <SDL.h>

#include "platform/render/Gl.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace errands {

namespace {

// The window is kept as an untyped pointer, and this cast gives it back the type SDL's calls need.
SDL_Window* sdlWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

// The HUD's font when the options name none that exists: Debian's fonts-dejavu-core.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The limit is tested before each pause, so a failed wait lasts slightly longer than this: the
// last pause and the last try of SDL come on top.
constexpr std::chrono::milliseconds kDisplayWait{2000};
constexpr std::chrono::milliseconds kDisplayRetryPause{50};

// SDL's drivers that draw without any display.
bool displayLess(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy";
}

// Whether SDL was told to use a display-less driver (tests, screenshots on a machine without a display).
bool displayLessAsked() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && displayLess(asked);
}

bool onlyXNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return x && *x && !(wayland && *wayland) && !(asked && *asked);
}

// For messages only. DISPLAY is named ahead of WAYLAND_DISPLAY when both are set, and the quotes
// stay, empty, when neither is.
std::string namedDisplay() {
    const char* x = std::getenv("DISPLAY");
    if (x && *x) {
        return std::string("\"") + x + "\"";
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return std::string("\"") + (wayland ? wayland : "") + "\"";
}

// One decimal is kept: 2000 ms reads "2.0 s", 130 ms reads "0.1 s".
std::string seconds(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
    return text;
}

using Clock = std::chrono::steady_clock;

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// Asks SDL for video until it runs on a driver with a display, or (when `retry` is off) once, or until kDisplayWait
// has passed. The driver SDL runs ("" when it never came up), or nothing when there is no video at all.
std::optional<std::string> askForVideo(bool retry, bool xOnly, Clock::time_point started, int& attempts) {
    for (;;) {
        ++attempts;
        const bool up = SDL_InitSubSystem(kSubsystems) == 0;
        if (!up && !xOnly) {
            Log::error(std::string("window: no video (") + SDL_GetError() + ")");
            return std::nullopt;
        }
        std::string driver = up && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const bool answered = up && !displayLess(driver);
        if (answered || !retry || Clock::now() - started >= kDisplayWait) {
            return driver;
        }
        if (up) {
            SDL_QuitSubSystem(kSubsystems);
        }
        std::this_thread::sleep_for(kDisplayRetryPause);
    }
}

// X never answered. A screenshot can still be drawn offscreen; nothing else can go on.
std::optional<std::string> offscreenAfterSilentX(const WindowOptions& options, int attempts) {
    if (!options.allowOffscreen) {
        Log::error("window: display " + namedDisplay() + " did not answer within " + seconds(kDisplayWait) + " (" +
                   std::to_string(attempts) + " tries)");
        // With nothing of SDL left running, what its tries set up (its D-Bus connection) goes too.
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
        return std::nullopt;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const bool up = SDL_InitSubSystem(kSubsystems) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!up) {
        Log::error(std::string("window: no video (") + SDL_GetError() + ")");
        return std::nullopt;
    }
    return "offscreen";
}

// Whether a window may open on the driver SDL runs: one without a display only when drawing offscreen is allowed.
// Says so, or that the display answered late.
bool driverWillDo(const std::string& driver, bool retry, int attempts, Clock::duration waited,
                  const WindowOptions& options) {
    if (displayLess(driver) && retry) {
        const std::string message = "window: display " + namedDisplay() + " did not answer within " +
                                    seconds(kDisplayWait) + " (" + std::to_string(attempts) +
                                    " tries; SDL has only its \"" + driver + "\" video driver)";
        if (!options.allowOffscreen) {
            Log::error(message);
            SDL_QuitSubSystem(kSubsystems);
            return false;
        }
        Log::warning(message + ": drawing offscreen");
    } else if (displayLess(driver) && !options.allowOffscreen) {
        Log::error("window: no display to open it on (SDL has only its " + inQuotes(driver) + " video driver)");
        SDL_QuitSubSystem(kSubsystems);
        return false;
    } else if (attempts > 1) {
        Log::info("window: display " + namedDisplay() + " answered after " + seconds(waited) + " (" +
                  std::to_string(attempts) + " tries)");
    }
    return true;
}

// Starts SDL's video, events and controllers on the driver it should run, or says why not. SDL falls back to a
// display-less driver when it cannot reach the named display. An X server refuses connections while it starts and,
// having no -noreset, for a moment after its last client left (it resets then): a game started right after Xvfb,
// or right after another client closed, met that. Such a display is asked again until it answers or kDisplayWait
// has passed.
std::optional<std::string> startVideo(const WindowOptions& options) {
    const auto started = Clock::now();
    const bool retry = Window::displayNamed() && !displayLessAsked();
    // With only an X display named, SDL keeps to its X driver while it asks: its fallbacks (Wayland, then EGL)
    // each print a line of their own on every try.
    const bool xOnly = retry && onlyXNamed();
    if (xOnly) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    int attempts = 0;
    auto driver = askForVideo(retry, xOnly, started, attempts);
    if (xOnly) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (driver && xOnly && driver->empty()) {
        driver = offscreenAfterSilentX(options, attempts);
    }
    if (!driver || !driverWillDo(*driver, retry, attempts, Clock::now() - started, options)) {
        return std::nullopt;
    }
    return driver;
}

} // namespace

Window::Window(Engine& engine) : engine_(engine) {}

Window::~Window() {
    close();
}

// A variable that is set but empty counts as no display. open() waits for a display only when this
// holds.
bool Window::displayNamed() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool Window::open(const WindowOptions& options) {
    if (isOpen()) {
        return true;
    }
    // Touches are handled finger by finger (see WindowEvents), not as SDL's emulated mouse, nor the mouse as a
    // finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const auto driver = startVideo(options);
    if (!driver || !createContext(options)) {
        return false;
    }
    startImGui();
    scene_ = std::make_unique<SceneRenderer>();
    hud_ = std::make_unique<HudRenderer>(engine_);
    hud_->usePictures();
    events_ = std::make_unique<WindowEvents>(engine_, *hud_, sdlWindow(window_));
    WindowEvents::openControllers();
    engine_.ensureSystem<Input>();
    engine_.ensureSystem<AudioSystem>().openDevice();
    engine_.screen().resize(pixelWidth(), pixelHeight());

    Log::info(std::string("window: ") + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight()) + " on " +
              *driver + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (vsync_ ? ", vsync" : ", no vsync"));
    return true;
}

bool Window::createContext(const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("window: cannot open (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::error(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    window_ = window;
    context_ = context;
    fonts_ = options.fonts;
    if (options.iconSize > 0 &&
        options.icon.size() == static_cast<std::size_t>(options.iconSize) * options.iconSize * 4) {
        // SDL copies the pixels; the surface only borrows them.
        auto* pixels = const_cast<std::uint8_t*>(options.icon.data());
        if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, options.iconSize, options.iconSize, 32,
                                                                   options.iconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    }
    SDL_GL_MakeCurrent(window, context);
    vsync_ = options.vsync;
    if (SDL_GL_SetSwapInterval(vsync_ ? 1 : 0) != 0 && vsync_) {
        // Virtual displays (Xvfb) have no refresh to wait for.
        Log::info(std::string("window: no vsync here (") + SDL_GetError() + ")");
        vsync_ = false;
    }
    return true;
}

void Window::startImGui() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Large, since HUD text is scaled down from it to fit each element.
    std::vector<std::filesystem::path> fonts = fonts_;
    fonts.emplace_back(kFontFile);
    const auto font = std::find_if(fonts.begin(), fonts.end(), [](const auto& f) {
        std::error_code ec;
        return std::filesystem::is_regular_file(f, ec);
    });
    // Signs in the world read the same atlas from its mipmaps: glyphs kept this far apart do not run into their
    // neighbours down to the eighth-size level (a distant "Books" read "Bookw").
    io.Fonts->TexGlyphPadding = TextMeshPass::kGlyphPadding;
    if (font == fonts.end() || !io.Fonts->AddFontFromFileTTF(font->c_str(), 48)) {
        ImFontConfig config;
        config.SizePixels = 26;
        io.Fonts->AddFontDefault(&config);
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(sdlWindow(window_), context_);
    ImGui_ImplOpenGL3_Init(ERRANDS_IMGUI_GLSL_VERSION);
}

void Window::close() {
    if (!window_) {
        return;
    }
    if (auto* audio = engine_.system<AudioSystem>()) {
        audio->closeDevice();
    }
    events_.reset();
    hud_.reset();
    scene_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    WindowEvents::closeControllers();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdlWindow(window_));
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(kSubsystems);
}

// Pixels, not window units: on a display scaled by 2, a window 800 units wide gives 1600. Zero
// means no window, which draw() and saveScreenshot() check for.
int Window::pixelWidth() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GL_GetDrawableSize(sdlWindow(window_), &w, &h);
    }
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GL_GetDrawableSize(sdlWindow(window_), &w, &h);
    }
    return h;
}

void Window::pumpEvents() {
    if (!window_) {
        return;
    }
#ifdef __EMSCRIPTEN__
    BrowserCanvas::follow(sdlWindow(window_));
#endif
    // Full screen follows the device's setting (the options panel, F11).
    if (engine_.device().fullScreen() != fullScreen_) {
        fullScreen_ = engine_.device().fullScreen();
        if (SDL_SetWindowFullscreen(sdlWindow(window_), fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        events_->handle(event);
    }
    // Whatever lays itself out to the view follows the engine's screen; this is the only place it changes.
    engine_.screen().resize(pixelWidth(), pixelHeight());
    hud_->applyActions();
}

void Window::draw(float frameSeconds) {
    if (!window_) {
        return;
    }
    const int w = pixelWidth();
    const int h = pixelHeight();
    if (Camera* camera = Camera::main(engine_); camera && w > 0 && h > 0) {
        camera->aspect = static_cast<float>(w) / static_cast<float>(h);
    }
    scene_->draw(engine_, w, h);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    events_->feedImGui();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::NewFrame();
    hud_->setDrawCalls(scene_->lastDrawCalls());
    hud_->build(io.DisplaySize.x, io.DisplaySize.y, frameSeconds);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Call it after draw() and before present(): it reads the back buffer, whose content is undefined
// after a swap.
bool Window::saveScreenshot(const std::filesystem::path& file) const {
    const int w = pixelWidth();
    const int h = pixelHeight();
    if (!window_ || w <= 0 || h <= 0) {
        Log::error("screenshot: no window to take it from");
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // Rows are packed without padding to match the buffer. With OpenGL's default alignment of 4, a
    // width of 1279 would take 3840 bytes a row instead of 3837 and run past the end of pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up.
    stbi_flip_vertically_on_write(1);
    // The flip set above is global to stb_image_write and stays on for later writes. w * 3 is the
    // length of one packed row in bytes.
    if (!stbi_write_png(file.string().c_str(), w, h, 3, pixels.data(), w * 3)) {
        Log::error("screenshot: cannot write " + file.string());
        return false;
    }
    Log::info("screenshot: " + file.string() + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}

// With vsync on, the swap may block until the display refreshes, which paces the caller's loop.
void Window::present() {
    if (window_) {
        SDL_GL_SwapWindow(sdlWindow(window_));
    }
}

} // namespace errands
