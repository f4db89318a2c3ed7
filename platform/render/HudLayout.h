#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/UiElements.h"

#include <optional>
#include <string>
#include <vector>

namespace errands {

class Component;
class Engine;
class ModalPanel;
class SceneObject;

enum class HudItemKind { Image, Label, Button, Toggle, InputField, Overlay, Joystick };

// One element as laid out for this frame, in pixels of the display.
struct HudItem {
    HudItemKind kind;
    const Component* element = nullptr; // nullptr for the HUD's own controls
    float x = 0, y = 0, width = 0, height = 0;
    float alpha = 1;
    bool interactable = true;
    bool refusable = false; // a greyed button in a live group: a click on it is refused (Button::onRefused)
    bool catchesPointer = false;
    bool autoPlaced = false;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Where every live UI element of the world lies this frame, and what takes the pointer there.
//
// Element rects are 0..1 of a canvas (origin top-left) fitted into the display at the canvas aspect and centred.
// An element without a rect takes its nearest ancestor element's rect, or else the next free slot of a column in
// the middle of the canvas, so nothing stays invisible. Elements come in world order (parents before children,
// earlier siblings first), so later ones lie on top, except that the objects kept through scene loads (the game's
// services and their panels: connectivity, ads) come after the loaded scene's. A FadeGroup multiplies the alpha of
// its object and everything under it, and its interactable / blocksRaycasts flags hold for the subtree.
//
// Open panels (ModalPanel): only the one on top is laid out with what lies inside it (the rest too unless it hides
// the rest), and only it takes the pointer; while one is open the pointer never reaches the world.
class HudLayout {
public:
    explicit HudLayout(Engine& engine);

    // Starts a frame's layout for a display of `width` x `height` points; `canvasAspect` 0 or less is the
    // display's own shape.
    void begin(float width, float height, float canvasAspect);
    // The scene's elements, in drawing order.
    void addScene();
    // The touch stick, at the canvas' lower left.
    void addJoystick();
    // The shown ad's (or overlay's) cover over the whole display, and its close control.
    void addOverlay(float width, float height);

    const HudItem& canvas() const { return canvas_; }
    const std::vector<HudItem>& items() const { return items_; }
    bool modalOpen() const { return modalOpen_; }
    // The index of the last item at that point that catches the pointer, or -1.
    int topAt(float x, float y) const;
    bool catchesPointerAt(float x, float y) const;
    bool joystickAt(float x, float y) const;

    // A box given in canvas units, in display points.
    HudItem onCanvas(float x, float y, float width, float height) const;
    HudItem overlayCard() const { return onCanvas(0.2f, 0.16f, 0.6f, 0.68f); }
    HudItem overlayText() const { return onCanvas(0.24f, 0.2f, 0.52f, 0.48f); }
    HudItem overlayClose() const;
    // The stick's centre and radius.
    float joystickRadius() const { return 0.11f * canvas_.height; }
    float joystickX() const { return canvas_.x + 0.12f * canvas_.width; }
    float joystickY() const { return canvas_.y + 0.76f * canvas_.height; }
    // A spot of that size that covers no control: along the top edge first, then the bottom one, then row by row.
    HudItem freeSpot(float width, float height, float displayWidth, float displayHeight) const;

private:
    struct Group {
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
        const UiRect* rect = nullptr; // the nearest ancestor element's rect
    };

    void trackSurvivors();
    bool survivor(const SceneObject& root) const;
    void collect(const SceneObject& object, Group group, bool insideTop);
    static Group faded(const SceneObject& object, Group group);
    void collectElements(const SceneObject& object, const Group& group, bool insideTop, bool shown,
                         std::optional<UiRect>& objectRect);
    HudItem place(HudItemKind kind, const Component& element, const UiRect& rect, const Group& group, bool catches);
    void placeAuto(HudItem& item);

    Engine& engine_;
    std::string seenScene_;
    std::vector<Ref<SceneObject>> seenRoots_;
    std::vector<Ref<SceneObject>> survivors_;
    HudItem canvas_{HudItemKind::Image};
    std::vector<HudItem> items_;
    int autoSlots_ = 0;
    const ModalPanel* top_ = nullptr; // the open panel on top in this layout
    bool modalOpen_ = false;
};

} // namespace errands
