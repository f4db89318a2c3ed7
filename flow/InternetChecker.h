#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// The connectivity gate: its panel is shown in every frame in which the device has no network.
class InternetChecker : public Component {
public:
    Ref<SceneObject> internetCheckerPanel;

    // Bound by the scene (a button of the panel).
    void ExitGame();

    static void describe(TypeBuilder<InternetChecker>& t);

protected:
    void update() override;
};

} // namespace errands
