#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiElements.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace errands {

class Component;
class Engine;
class ModalPanel;

// Draws every live UI element of the world with Dear ImGui and turns the player's mouse and touch on them into
// clicks, toggles and finished edits.
//
// Layout: element rects are 0..1 of a canvas (origin top-left) fitted into the window at the canvas aspect (16:9
// landscape by default) and centred. An element without a rect takes its nearest ancestor element's rect, or else
// the next free slot of a column in the middle of the canvas, so nothing stays invisible. Elements are drawn in
// world order (parents before children, earlier siblings first), so later ones lie on top, except that the objects
// kept through scene loads (the game's services and their panels: connectivity, ads) come after the loaded scene's.
// A FadeGroup multiplies the alpha of its object and everything under it, and its interactable / blocksRaycasts
// flags hold for the subtree.
//
// Pointer: the topmost element under the pointer that catches it (a button, toggle, input field, or an image that
// is not fully transparent) gets it; labels let it through. A button clicks when pressed and released on it.
// What the player did is carried out by applyActions(), between frames, never while the HUD is being built.
//
// Open panels (ModalPanel): only the one on top is drawn with what lies inside it (the rest too unless it hides
// the rest), and only it takes the pointer; while one is open the pointer never reaches the world.
//
// On top of the scene's elements: the shown ad (or the overlay set with setOverlay) on a card with its close
// control inside, the touch joystick (not while a panel is open), and the frame-time display, which goes where it
// covers no control.
//
// build() runs inside an ImGui frame (between ImGui::NewFrame and ImGui::Render) on a context the caller owns.
class HudRenderer {
public:
    enum class ItemKind { Image, Label, Button, Toggle, InputField, Overlay, Joystick };

    // One element as drawn in the last frame, in pixels of the display.
    struct Item {
        ItemKind kind;
        const Component* element = nullptr; // nullptr for the HUD's own controls
        float x = 0, y = 0, width = 0, height = 0;
        float alpha = 1;
        bool interactable = true;
        bool refusable = false; // a greyed button in a live group: a click on it is refused (Button::onRefused)
        bool catchesPointer = false;
        bool autoPlaced = false;
        bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };

    enum class JoystickMode { AfterTouch, Always, Never };

    explicit HudRenderer(Engine& engine);

    // Lays out and draws this frame's HUD for a display of `width` x `height` points.
    void build(float width, float height, float frameSeconds);
    // Carries out the clicks, toggles, edits and closes of the last build(), in the order the player made them.
    void applyActions();

    // The canvas' width / height; 0 or less means the display's own shape.
    void setCanvasAspect(float aspect) { canvasAspect_ = aspect; }
    // The canvas in display points, as laid out by the last build().
    const Item& canvas() const { return canvas_; }
    const std::vector<Item>& lastItems() const { return items_; }
    // Whether the pointer was over something of the HUD that takes it (so it is no tap on the world).
    bool pointerOverControl() const { return pointerOverControl_; }
    // Whether something of the last frame's HUD takes the pointer at that point of the display.
    bool catchesPointerAt(float x, float y) const;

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
    bool joystickAt(float x, float y) const;
    void holdJoystick(float x, float y);
    void releaseJoystick();

    void toggleFrameTime() { showFrameTime_ = !showFrameTime_; }
    bool frameTimeShown() const { return showFrameTime_; }
    // Where the frame-time display lay in the last build (in a spot that covers no control).
    const Item& frameTimeBox() const { return frameTimeBox_; }
    // What the frame-time display shows besides the timing (draw calls of the 3D view).
    void setDrawCalls(int calls) { drawCalls_ = calls; }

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
    Item overlayCard() const { return onCanvas(0.2f, 0.16f, 0.6f, 0.68f); }
    Item overlayText() const { return onCanvas(0.24f, 0.2f, 0.52f, 0.48f); }
    Item overlayClose() const;
    // The text size at which `text` (wrapped at the box's width) fits a box of that size.
    static float fittedTextSize(const std::string& text, float width, float height);

private:
    struct Group {
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
        const UiRect* rect = nullptr; // the nearest ancestor element's rect
    };
    struct Overlay {
        bool active = false;
        std::string text;
        std::function<void()> onClose;
    };

    void trackSurvivors();
    bool survivor(const SceneObject& root) const;
    void collect(const SceneObject& object, Group group, bool insideTop);
    Item onCanvas(float x, float y, float width, float height) const;
    Item place(ItemKind kind, const Component& element, const UiRect& rect, const Group& group, bool catches);
    void drawItem(const Item& item, bool hovered);
    void drawButton(const Item& item, const Button& button, bool hovered);
    void drawToggle(const Item& item, const Toggle& toggle, bool hovered);
    void drawField(const Item& item, const InputField& field, bool covered);
    void drawOverlay();
    void drawJoystick();
    void drawFrameTime();
    Item freeSpot(float width, float height, float displayWidth, float displayHeight) const;
    bool joystickWanted() const;
    bool pressedAndReleasedOn(const void* identity, bool hovered);

    Engine& engine_;
    std::string seenScene_;
    std::vector<Ref<SceneObject>> seenRoots_;
    std::vector<Ref<SceneObject>> survivors_;
    float canvasAspect_ = 16.0f / 9.0f;
    Item canvas_{ItemKind::Image};
    std::vector<Item> items_;
    int autoSlots_ = 0;
    bool pointerOverControl_ = false;
    const void* pressed_ = nullptr;
    std::vector<std::function<void()>> actions_;
    std::unordered_map<const void*, std::string> edits_;
    Overlay overlay_;
    const ModalPanel* top_ = nullptr; // the open panel on top in this build
    bool modalOpen_ = false;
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
