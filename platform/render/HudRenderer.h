#pragma once

#include "platform/core/Math.h"
#include "platform/render/HudLayout.h"
#include "platform/render/HudPictures.h"
#include "platform/ui/UiElements.h"

#include <cfloat>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace errands {

class Engine;

// Draws every live UI element of the world with Dear ImGui, as HudLayout lays them out, and turns the player's mouse
// and touch on them into clicks, toggles and finished edits.
//
// Pointer: the topmost element under the pointer that catches it (a button, toggle, input field, or an image that
// is not fully transparent) gets it; labels let it through. A button clicks when pressed and released on it.
// A control that comes up under a pointer that has not moved (it replaced the one just clicked, or the panel over
// it closed) takes no press for kSettleSeconds: the second click of a double click does not land on it.
// What the player did is carried out by applyActions(), between frames, never while the HUD is being built.
//
// On top of the scene's elements: the shown ad (or the overlay set with setOverlay) on a card with its close
// control inside, the touch joystick (not while a panel is open), and the frame-time display, which goes where it
// covers no control.
//
// build() runs inside an ImGui frame (between ImGui::NewFrame and ImGui::Render) on a context the caller owns.
class HudRenderer {
public:
    using ItemKind = HudItemKind;
    // One element as drawn in the last frame, in pixels of the display.
    using Item = HudItem;

    enum class JoystickMode { AfterTouch, Always, Never };

    explicit HudRenderer(Engine& engine);

    // Lays out and draws this frame's HUD for a display of `width` x `height` points.
    void build(float width, float height, float frameSeconds);
    // Carries out the clicks, toggles, edits and closes of the last build(), in the order the player made them.
    void applyActions();

    // The canvas' width / height; 0 or less means the display's own shape.
    void setCanvasAspect(float aspect) { canvasAspect_ = aspect; }
    // Images draw their sprite's picture file (the window calls this once it has a GL context); without it, and
    // for a sprite with no file, an image is its placeholder: a steady colour and the sprite's name.
    void usePictures();
    // The canvas in display points, as laid out by the last build().
    const Item& canvas() const { return layout_.canvas(); }
    const std::vector<Item>& lastItems() const { return layout_.items(); }
    // Whether the pointer was over something of the HUD that takes it (so it is no tap on the world).
    bool pointerOverControl() const { return pointerOverControl_; }
    // Whether something of the last frame's HUD takes the pointer at that point of the display.
    bool catchesPointerAt(float x, float y) const { return layout_.catchesPointerAt(x, y); }

    // A full-screen message with a close control (for what the ad networks do not show themselves). Replaces the
    // previous one; onClose runs (with the overlay gone) when the player closes it.
    void setOverlay(std::string text, std::function<void()> onClose);
    void clearOverlay();
    bool hasOverlay() const { return overlay_.active; }

    // The on-screen stick for touch screens: "Horizontal" / "Vertical" (and "Steering" / "Throttle") follow it
    // while it is held. By default it appears once a touch was seen, while something in the world can be steered.
    void setJoystickMode(JoystickMode mode) { joystickMode_ = mode; }
    void noteTouch() { touchSeen_ = true; }
    // A finger of its own on the stick (so another finger can tap buttons meanwhile): where it is, in display
    // points, while it is down; releaseJoystick() when it lifts. Without one the stick follows the mouse.
    bool joystickAt(float x, float y) const { return layout_.joystickAt(x, y); }
    void holdJoystick(float x, float y);
    void releaseJoystick();

    void toggleFrameTime() { showFrameTime_ = !showFrameTime_; }
    bool frameTimeShown() const { return showFrameTime_; }
    // Where the frame-time display lay in the last build (in a spot that covers no control).
    const Item& frameTimeBox() const { return frameTimeBox_; }
    // What the frame-time display shows besides the timing (draw calls of the 3D view).
    void setDrawCalls(int calls) { drawCalls_ = calls; }

    static constexpr float kSettleSeconds = 0.3f;

    // The HUD's colours; the screenshot tests look for them.
    static constexpr Color kButtonFill{0.98f, 0.71f, 0.23f, 1};
    static constexpr Color kButtonHover{1.0f, 0.8f, 0.42f, 1};
    static constexpr Color kButtonPressed{0.86f, 0.58f, 0.15f, 1};
    static constexpr Color kButtonDisabled{0.56f, 0.56f, 0.56f, 1};
    static constexpr Color kButtonText{0.16f, 0.1f, 0.04f, 1};
    static constexpr Color kOverlayFill{0.05f, 0.05f, 0.08f, 0.94f};
    static constexpr Color kOverlayCard{0.16f, 0.2f, 0.3f, 1};

    // Where the shown ad (or overlay) lies, in display points as laid out by the last build(): its card, the text
    // inside it, and its close control inside the card below the text, on no button of the game's scenes.
    Item overlayCard() const { return layout_.overlayCard(); }
    Item overlayText() const { return layout_.overlayText(); }
    Item overlayClose() const { return layout_.overlayClose(); }
    // The text size at which `text` (wrapped at the box's width) fits a box of that size.
    static float fittedTextSize(const std::string& text, float width, float height);

private:
    struct Overlay {
        bool active = false;
        std::string text;
        std::function<void()> onClose;
    };

    struct ShownOverlay {
        std::string text;
        std::function<void()> close;
        // An ad's close control comes a few seconds in; until then it says when.
        bool closable = true;
        std::string closeLabel = "Close";
    };

    void placeJoystick();
    std::optional<ShownOverlay> shownOverlay();
    void drawItems(float width, float height, int top, const std::optional<ShownOverlay>& overlay);
    void drawItem(const Item& item, bool hovered, const ShownOverlay* overlay);
    void drawPicture(const Item& item, const HudPictures::Texture& picture, Color color);
    void drawButton(const Item& item, const Button& button, bool hovered);
    void drawToggle(const Item& item, const Toggle& toggle, bool hovered);
    void drawField(const Item& item, const InputField& field, bool covered);
    void drawOverlay();
    void drawJoystick();
    void drawFrameTime();
    bool joystickWanted() const;
    bool pressedAndReleasedOn(const void* identity, bool hovered);
    // Notes what is under the pointer now; a control that came up under a still pointer waits before it is pressed.
    void settlePointer(int top, float frameSeconds);

    Engine& engine_;
    HudLayout layout_;
    std::unique_ptr<HudPictures> pictures_;
    float canvasAspect_ = 16.0f / 9.0f;
    bool pointerOverControl_ = false;
    const void* pressed_ = nullptr;
    const void* underPointer_ = nullptr;
    float lastPointerX_ = -FLT_MAX, lastPointerY_ = -FLT_MAX;
    float clock_ = 0;
    float settledAt_ = 0;
    std::vector<std::function<void()>> actions_;
    std::unordered_map<const void*, std::string> edits_;
    Overlay overlay_;
    JoystickMode joystickMode_ = JoystickMode::AfterTouch;
    bool touchSeen_ = false;
    bool joystickHeld_ = false;
    bool stickFinger_ = false;
    bool stickFingerLifted_ = false;
    float stickFingerX_ = 0, stickFingerY_ = 0;
    bool showFrameTime_ = false;
    Item frameTimeBox_{ItemKind::Label};
    float frameAverage_ = 0;
    int drawCalls_ = 0;
};

} // namespace errands
