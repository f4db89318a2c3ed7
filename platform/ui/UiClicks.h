#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"

namespace errands {

class Button;

// Tells whoever listens that a button took a click (the UI's click sound), after the button's own onClick ran.
// Only buttons clicked while this system exists are told of; lastClicked() is the one being told of.
class UiClicks : public EngineSystem {
public:
    explicit UiClicks(Engine&) {}

    SceneEvent buttonClicked;
    Button* lastClicked() const { return last_.get(); }

    void clicked(Button& button);

private:
    Ref<Button> last_;
};

} // namespace errands
