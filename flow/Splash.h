#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The first scene of the application: marks the rating flag, runs the game at full speed, keeps the screen awake
// and goes on to the main menu at once.
class Splash : public Component {
public:
    Ref<SceneObject> loading;

    void Load();

    static void describe(TypeBuilder<Splash>& t);

protected:
    void start() override;
};

} // namespace errands
