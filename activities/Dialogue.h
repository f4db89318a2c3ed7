#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <string>

namespace errands {

// One dialogue or objective step: activating its object fires TaskStartingEvent and types its line into the open
// dialogue panel; deactivating it closes the panel. DialogueEndEvent fires once the line has been typed whole.
// Activated again while its line is still typing, the step starts its line over: one typewriter per step.
class Dialogue : public Component {
public:
    std::string _Dialogue;
    SceneEvent TaskStartingEvent;
    SceneEvent DialogueEndEvent;

    static void describe(TypeBuilder<Dialogue>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // The name of this step's typewriter on the manager, so a re-activation stops only its own.
    std::string typewriterName() const;

    static inline std::uint64_t created_ = 0;
    const std::uint64_t serial_ = ++created_;
};

} // namespace errands
