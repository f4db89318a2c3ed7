#include "platform/render/Window.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/HudRenderer.h"
#include "platform/render/SceneRenderer.h"
#ifdef __EMSCRIPTEN__
#include "platform/render/BrowserCanvas.h"
#endif

#include <SDL.h>

#include "platform/render/Gl.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace errands {

namespace {

SDL_Window* sdlWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

std::optional<Key> engineKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_w:
        return Key::W;
    case SDLK_a:
        return Key::A;
    case SDLK_s:
        return Key::S;
    case SDLK_d:
        return Key::D;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_q:
        return Key::Q;
    case SDLK_e:
        return Key::E;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_1:
        return Key::Alpha1;
    default:
        return std::nullopt;
    }
}

std::optional<Key> controllerKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        return Key::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    default:
        return std::nullopt;
    }
}

// A stick at rest reads a little off centre.
float stickValue(Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    constexpr float dead = 0.15f;
    if (std::abs(v) < dead) {
        return 0;
    }
    return (v - std::copysign(dead, v)) / (1 - dead);
}

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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

std::string namedDisplay() {
    const char* x = std::getenv("DISPLAY");
    if (x && *x) {
        return std::string("\"") + x + "\"";
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return std::string("\"") + (wayland ? wayland : "") + "\"";
}

std::string seconds(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
    return text;
}

} // namespace

Window::Window(Engine& engine) : engine_(engine) {}

Window::~Window() {
    close();
}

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
    // Touches are handled finger by finger (see handle()), not as SDL's emulated mouse, nor the mouse as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL falls back to a display-less driver when it cannot reach the named display. An X server refuses
    // connections while it starts and, having no -noreset, for a moment after its last client left (it resets
    // then): a game started right after Xvfb, or right after another client closed, met that. Such a display is
    // asked again until it answers or kDisplayWait has passed.
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const bool retry = displayNamed() && !displayLessAsked();
    // With only an X display named, SDL keeps to its X driver while it asks: its fallbacks (Wayland, then EGL)
    // each print a line of their own on every try.
    const bool xOnly = retry && onlyXNamed();
    if (xOnly) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    int attempts = 0;
    std::string driver;
    for (;;) {
        ++attempts;
        const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
        if (!up && !xOnly) {
            Log::error(std::string("window: no video (") + SDL_GetError() + ")");
            return false;
        }
        driver = up && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const bool answered = up && !displayLess(driver);
        if (answered || !retry || Clock::now() - started >= kDisplayWait) {
            break;
        }
        if (up) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        }
        std::this_thread::sleep_for(kDisplayRetryPause);
    }
    if (xOnly) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (xOnly && driver.empty()) {
        // X never answered. A screenshot can still be drawn offscreen; nothing else can go on.
        if (options.allowOffscreen) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            if (!up) {
                Log::error(std::string("window: no video (") + SDL_GetError() + ")");
                return false;
            }
            driver = "offscreen";
        } else {
            Log::error("window: display " + namedDisplay() + " did not answer within " + seconds(kDisplayWait) + " (" +
                       std::to_string(attempts) + " tries)");
            // With nothing of SDL left running, what its tries set up (its D-Bus connection) goes too.
            if (SDL_WasInit(0) == 0) {
                SDL_Quit();
            }
            return false;
        }
    }
    const std::string waited = seconds(Clock::now() - started);
    if (displayLess(driver) && retry) {
        const std::string message = "window: display " + namedDisplay() + " did not answer within " +
                                    seconds(kDisplayWait) + " (" + std::to_string(attempts) +
                                    " tries; SDL has only its \"" + driver + "\" video driver)";
        if (!options.allowOffscreen) {
            Log::error(message);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
            return false;
        }
        Log::warning(message + ": drawing offscreen");
    } else if (displayLess(driver) && !options.allowOffscreen) {
        Log::error("window: no display to open it on (SDL has only its " + inQuotes(driver) + " video driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return false;
    } else if (attempts > 1) {
        Log::info("window: display " + namedDisplay() + " answered after " + waited + " (" + std::to_string(attempts) +
                  " tries)");
    }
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
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::error(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    window_ = window;
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    vsync_ = options.vsync;
    if (SDL_GL_SetSwapInterval(vsync_ ? 1 : 0) != 0 && vsync_) {
        // Virtual displays (Xvfb) have no refresh to wait for.
        Log::info(std::string("window: no vsync here (") + SDL_GetError() + ")");
        vsync_ = false;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Large, since HUD text is scaled down from it to fit each element.
    if (!std::filesystem::exists(kFontFile) || !io.Fonts->AddFontFromFileTTF(kFontFile, 48)) {
        ImFontConfig config;
        config.SizePixels = 26;
        io.Fonts->AddFontDefault(&config);
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init(ERRANDS_IMGUI_GLSL_VERSION);

    scene_ = std::make_unique<SceneRenderer>();
    hud_ = std::make_unique<HudRenderer>(engine_);
    openControllers();
    engine_.ensureSystem<Input>();
    engine_.ensureSystem<AudioSystem>().openDevice();
    engine_.screen().resize(pixelWidth(), pixelHeight());

    Log::info(std::string("window: ") + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight()) + " on " +
              driver + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (vsync_ ? ", vsync" : ", no vsync"));
    return true;
}

void Window::close() {
    if (!window_) {
        return;
    }
    if (auto* audio = engine_.system<AudioSystem>()) {
        audio->closeDevice();
    }
    hud_.reset();
    scene_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
                SDL_GameControllerClose(c);
            }
        }
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(sdlWindow(window_));
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Window::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) && !SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                const char* name = SDL_GameControllerName(c);
                Log::info(std::string("window: game controller \"") + (name ? name : "unnamed") + "\"");
            }
        }
    }
}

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
        handle(&event);
    }
    // Whatever lays itself out to the view follows the engine's screen; this is the only place it changes.
    engine_.screen().resize(pixelWidth(), pixelHeight());
    hud_->applyActions();
}

void Window::handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    Input& input = engine_.ensureSystem<Input>();
    int w = 1, h = 1;
    SDL_GetWindowSize(sdlWindow(window_), &w, &h);
    auto viewport = [&](float x, float y) {
        return Vec2{x / static_cast<float>(std::max(w, 1)), y / static_cast<float>(std::max(h, 1))};
    };
    // A press on the HUD is the HUD's; only presses on the world reach the engine's pointer.
    auto press = [&](float x, float y) {
        if (!hud_->catchesPointerAt(x, y) && !pointerDown_) {
            pointerDown_ = true;
            input.pressPointer();
        }
    };
    auto release = [&] {
        if (pointerDown_) {
            pointerDown_ = false;
            input.releasePointer();
        }
    };

    switch (e.type) {
    case SDL_MOUSEMOTION:
        lastMouseX_ = static_cast<float>(e.motion.x);
        lastMouseY_ = static_cast<float>(e.motion.y);
        mouseInside_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        lastMouseX_ = static_cast<float>(e.button.x);
        lastMouseY_ = static_cast<float>(e.button.y);
        mouseInside_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
            mouseInside_ = false;
        }
        break;
    default:
        break;
    }
    switch (e.type) {
    case SDL_QUIT:
        engine_.device().quit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) {
            break;
        }
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.sym == SDLK_F3) {
            hud_->toggleFrameTime();
            break;
        }
        if (down && e.key.keysym.sym == SDLK_F11) {
            engine_.device().setFullScreen(!engine_.device().fullScreen());
            break;
        }
        const auto key = engineKey(e.key.keysym.sym);
        if (!key) {
            break;
        }
        if (!down) {
            input.releaseKey(*key);
        } else if (!ImGui::GetIO().WantTextInput) {
            // Typing into a field moves nobody.
            input.pressKey(*key);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            input.setPointerPosition(viewport(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            input.setPointerPosition(viewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            press(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            release();
        }
        break;
    // The first finger down is the pointer until it lifts. For the HUD, a finger that lands on the touch stick
    // holds it, and the first other finger is the HUD's mouse, so one can walk and tap a button at once.
    case SDL_FINGERDOWN: {
        hud_->noteTouch();
        const auto id = static_cast<long long>(e.tfinger.fingerId);
        const float x = e.tfinger.x * static_cast<float>(w);
        const float y = e.tfinger.y * static_cast<float>(h);
        if (stickFinger_ < 0 && hud_->joystickAt(x, y)) {
            stickFinger_ = id;
            hud_->holdJoystick(x, y);
        } else if (hudFinger_ < 0) {
            hudFinger_ = id;
            hudFingerX_ = x;
            hudFingerY_ = y;
            hudFingerDown_ = true;
            hudFingerTapped_ = true;
        }
        if (primaryFinger_ < 0) {
            primaryFinger_ = id;
            input.setPointerPosition({e.tfinger.x, e.tfinger.y});
            press(x, y);
        }
        break;
    }
    case SDL_FINGERMOTION: {
        const auto id = static_cast<long long>(e.tfinger.fingerId);
        const float x = e.tfinger.x * static_cast<float>(w);
        const float y = e.tfinger.y * static_cast<float>(h);
        if (id == stickFinger_) {
            hud_->holdJoystick(x, y);
        } else if (id == hudFinger_) {
            hudFingerX_ = x;
            hudFingerY_ = y;
        }
        if (id == primaryFinger_) {
            input.setPointerPosition({e.tfinger.x, e.tfinger.y});
        }
        break;
    }
    case SDL_FINGERUP: {
        const auto id = static_cast<long long>(e.tfinger.fingerId);
        if (id == stickFinger_) {
            stickFinger_ = -1;
            hud_->releaseJoystick();
        } else if (id == hudFinger_) {
            hudFinger_ = -1;
            hudFingerDown_ = false;
            hudFingerLifted_ = true;
        }
        if (id == primaryFinger_) {
            primaryFinger_ = -1;
            release();
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openControllers();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
            SDL_GameControllerClose(c);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            input.setAxis("Horizontal", stickValue(e.caxis.value));
            input.setAxis("Steering", stickValue(e.caxis.value));
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            // Stick y grows downwards; forwards is up.
            input.setAxis("Vertical", -stickValue(e.caxis.value));
            input.setAxis("Throttle", -stickValue(e.caxis.value));
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) {
            input.setAxis("CameraTurn", stickValue(e.caxis.value));
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
            down ? input.pressButton("Jump") : input.releaseButton("Jump");
        } else if (const auto key = controllerKey(e.cbutton.button)) {
            down ? input.pressKey(*key) : input.releaseKey(*key);
        }
        break;
    }
    default:
        break;
    }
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
    ImGuiIO& io = ImGui::GetIO();
    // The SDL backend only follows the pointer while the window has the keyboard; the mouse's own events say
    // where it is all the same (an unfocused window under the pointer, an offscreen window).
    if (mouseInside_ && io.MousePos.x <= -FLT_MAX / 2) {
        io.MousePos = ImVec2(lastMouseX_, lastMouseY_);
    }
    // The HUD's finger: pressed for at least one frame however short the tap, then released where it lifted.
    if (hudFinger_ >= 0 || hudFingerTapped_ || hudFingerLifted_) {
        io.MousePos = ImVec2(hudFingerX_, hudFingerY_);
        io.MouseDown[ImGuiMouseButton_Left] = hudFingerDown_ || hudFingerTapped_;
        hudFingerLifted_ = hudFingerLifted_ && hudFingerTapped_;
        hudFingerTapped_ = false;
    }
    ImGui::NewFrame();
    hud_->setDrawCalls(scene_->lastDrawCalls());
    hud_->build(io.DisplaySize.x, io.DisplaySize.y, frameSeconds);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool Window::saveScreenshot(const std::filesystem::path& file) const {
    const int w = pixelWidth();
    const int h = pixelHeight();
    if (!window_ || w <= 0 || h <= 0) {
        Log::error("screenshot: no window to take it from");
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom-up.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.string().c_str(), w, h, 3, pixels.data(), w * 3)) {
        Log::error("screenshot: cannot write " + file.string());
        return false;
    }
    Log::info("screenshot: " + file.string() + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}

void Window::present() {
    if (window_) {
        SDL_GL_SwapWindow(sdlWindow(window_));
    }
}

} // namespace errands
