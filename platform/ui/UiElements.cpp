/*
 * Gives the UI elements their behaviour and names their fields for the type registry. A click
 * passes two gates, the button's own state and ModalPanel::reachable, before onClick runs, and
 * UiClicks hears of it last. Toggle and InputField store the new value before they raise their
 * event, so a listener reads the current state.
 */
#include "platform/ui/UiElements.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/UiClicks.h"

#include <algorithm>
#include <iterator>

namespace errands {

bool Button::takesClicks() const {
    return isActiveAndEnabled() && interactable && ModalPanel::reachable(*this);
}

bool Button::click() {
    if (!takesClicks()) {
        // takesClicks() fails for several reasons, so the others are tested again here: onRefused
        // runs only when `interactable` alone stopped the click, not for a disabled or covered
        // button.
        if (isActiveAndEnabled() && !interactable && ModalPanel::reachable(*this)) {
            onRefused.invoke();
        }
        return false;
    }
    // onClick may destroy this button, so the engine is fetched beforehand and `self` tells
    // afterwards whether the button still exists. Without that check, clicked(*this) could be
    // handed a dead object.
    Engine& e = engine();
    const Ref<Button> self(this);
    onClick.invoke();
    if (auto* clicks = e.system<UiClicks>(); clicks && self) {
        clicks->clicked(*this);
    }
    return true;
}

void Button::awake() {
    static constexpr const char* kKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Backspace", "Enter"};
    // The match is exact: "7" and "Enter" stay, while "enter" or "10" is logged and cleared, which
    // leaves the button without a key. An empty key is allowed and passes silently.
    if (!key.empty() && std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
        Log::error(identify() + ": field \"key\": \"" + key + "\" is no key a button takes (0-9, Backspace, Enter)");
        key.clear();
    }
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick)
        .field("onRefused", &Button::onRefused)
        .field("interactable", &Button::interactable)
        .field("label", &Button::label)
        .field("rect", &Button::rect)
        .field("key", &Button::key);
}

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
    t.field("text", &TextLabel::text)
        .field("sizedFor", &TextLabel::sizedFor)
        .field("color", &TextLabel::color)
        .field("rect", &TextLabel::rect);
}

void Toggle::setIsOn(bool on) {
    // An unchanged value raises no event, so a listener that sets the same value again does not
    // start a loop.
    if (isOn == on) {
        return;
    }
    isOn = on;
    onValueChanged.invoke();
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.field("isOn", &Toggle::isOn)
        .field("onValueChanged", &Toggle::onValueChanged)
        .field("label", &Toggle::label)
        .field("rect", &Toggle::rect)
        .field("labelColor", &Toggle::labelColor)
        .op("SetIsOn", &Toggle::setIsOn);
}

void InputField::endEdit(std::string newText) {
    // Stored first so listeners of onEndEdit read the new text; the event runs even if the text is
    // the same as before.
    text = std::move(newText);
    onEndEdit.invoke();
}

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("text", &InputField::text).field("onEndEdit", &InputField::onEndEdit).field("rect", &InputField::rect);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("rect", &Image::rect)
        .field("rounding", &Image::rounding);
}

void FadeGroup::describe(TypeBuilder<FadeGroup>& t) {
    t.field("alpha", &FadeGroup::alpha)
        .field("interactable", &FadeGroup::interactable)
        .field("blocksRaycasts", &FadeGroup::blocksRaycasts);
}

void FieldCodec<UiRect>::read(const Json& j, UiRect& out, LoadContext& ctx) {
    // Order matters in the array: [0.1, 0.2, 0.3, 0.05] gives x 0.1, y 0.2, width 0.3, height
    // 0.05. Only the count and the number type are checked, not the 0..1 range.
    if (!j.is_array() || j.size() != 4) {
        ctx.fail("expected a rect [x, y, width, height], got " + jsonKind(j));
    }
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) {
            ctx.fail("expected a rect [x, y, width, height] of numbers");
        }
        v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
}

void registerUiTypes(TypeRegistry& registry) {
    registry.add<Button>("Button");
    registry.add<TextLabel>("TextLabel");
    registry.add<Toggle>("Toggle");
    registry.add<InputField>("InputField");
    registry.add<Image>("Image");
    registry.add<FadeGroup>("FadeGroup");
    registry.add<ModalPanel>("ModalPanel");
}

} // namespace errands
