#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

#include <string>

namespace errands {

// One dialogue or objective step: activating its object fires TaskStartingEvent and types its line into the open
// dialogue panel; deactivating it closes the panel. DialogueEndEvent fires once the line has been typed whole.
class Dialogue : public Component {
public:
    std::string _Dialogue;
    SceneEvent TaskStartingEvent;
    SceneEvent DialogueEndEvent;

    static void describe(TypeBuilder<Dialogue>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace errands
