#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace errands {

class SceneObject;

// The UI's click: the clip of the AudioSource on the same object plays (detached from the scene) whenever a button takes a click, except a button below
// one of `quietUnder` (a keypad that beeps instead).
class ClickSound : public Component {
public:
    std::vector<Ref<SceneObject>> quietUnder;

    static void describe(TypeBuilder<ClickSound>& t);

protected:
    void start() override;

private:
    void clicked();
};

} // namespace errands
