#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

#include <string>

namespace errands {

// UI elements hold state only; the window draws them.

// Where an element sits on the screen, in a 0..1 canvas space (origin top-left), for the window to lay out.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Button : public Component {
public:
    SceneEvent onClick;
    // A click on the button while it is not interactable (a locked level says why).
    SceneEvent onRefused;
    bool interactable = true;
    std::string label;
    UiRect rect;
    // The key that clicks it too ("0".."9", "Backspace", "Enter"); empty: none. The input system presses it.
    std::string key;

    // A click as the player makes it: ignored unless the button takes clicks now; on a live button under no panel
    // that is not interactable, onRefused runs. True when onClick ran.
    bool click();
    // Live, interactable, and not under an open panel or a shown ad (see ModalPanel).
    bool takesClicks() const;
    static void describe(TypeBuilder<Button>& t);

protected:
    void awake() override;
};

class TextLabel : public Component {
public:
    std::string text;
    // When set, the label's size is chosen for this text instead (a line being typed keeps one size throughout).
    std::string sizedFor;
    Color color;
    UiRect rect;
    static void describe(TypeBuilder<TextLabel>& t);
};

class Toggle : public Component {
public:
    bool isOn = false;
    SceneEvent onValueChanged;
    std::string label;
    UiRect rect;
    Color labelColor{1, 1, 1, 1}; // set it dark on a light card

    // Sets the value; onValueChanged runs when it changes.
    void setIsOn(bool on);
    static void describe(TypeBuilder<Toggle>& t);
};

class InputField : public Component {
public:
    std::string text;
    SceneEvent onEndEdit;
    UiRect rect;

    // The player finished editing: the text is taken and onEndEdit runs.
    void endEdit(std::string newText);
    static void describe(TypeBuilder<InputField>& t);
};

class Image : public Component {
public:
    std::string sprite;
    Color color;
    UiRect rect;
    // Its corners rounded by this share of its shorter side (0.2: as a button's), so it can lie over one exactly.
    float rounding = 0;
    static void describe(TypeBuilder<Image>& t);
};

// Fades a group of UI elements (this object and its children) together.
class FadeGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    static void describe(TypeBuilder<FadeGroup>& t);
};

template <> struct FieldCodec<UiRect> {
    static const char* typeName() { return "rect"; }
    static void read(const Json& j, UiRect& out, LoadContext& ctx);
    static void copy(const UiRect& s, UiRect& d, const Remap&) { d = s; }
};

void registerUiTypes(TypeRegistry& registry);

} // namespace errands
