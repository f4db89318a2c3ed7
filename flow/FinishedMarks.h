#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// In the level selection: child i of `levels` is the card of errand i; its child "Done" (a mark) is shown when that
// errand was finished (ErrandRecord) and hidden otherwise.
class FinishedMarks : public Component {
public:
    Ref<SceneObject> levels;

    static void describe(TypeBuilder<FinishedMarks>& t);

protected:
    void start() override;
};

} // namespace errands
