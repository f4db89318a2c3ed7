#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

namespace errands {

// The main menu: plays the menu music, leads to the level selection and opens the game's links.
class MainMenu : public Component {
public:
    Ref<Button> PlayButton;
    Ref<SceneObject> loading;

    void Play();
    void PrivacyPolicy();
    void RatUS();
    void MoreGames();

    static void describe(TypeBuilder<MainMenu>& t);

protected:
    void start() override;

private:
    void openLink(const char* settingKey);
};

} // namespace errands
