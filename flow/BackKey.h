#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The back key as a desktop player expects it (Escape, a gamepad's B): with a panel open, the panel on top says
// what it does (its ModalPanel.OnBack: close, resume, answer no); with none open, the scene does (OnBack: pause,
// go back one screen, ask whether to quit). Nothing while an ad covers the screen.
class BackKey : public Component {
public:
    SceneEvent OnBack;

    // Ends the application (the main menu's "Quit the game?" answered yes).
    void Quit();

    static void describe(TypeBuilder<BackKey>& t);

protected:
    void update() override;
};

} // namespace errands
