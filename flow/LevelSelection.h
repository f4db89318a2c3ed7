#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <vector>

namespace errands {

// The level selection: one button per activity, unlocked up to the highest unlocked activity; play continues
// the saved activity, a level button runs its own.
class LevelSelection : public Component {
public:
    Ref<Button> PlayButton, BackButton;
    Ref<SceneObject> loading;
    std::vector<Ref<SceneObject>> levelarray; // element i: the button object of level i
    Ref<SceneObject> levels;                  // child i: level i, whose child 1 is its lock overlay

    void Play();
    void LevelPlay(std::int32_t level);
    void Back();

    static void describe(TypeBuilder<LevelSelection>& t);

protected:
    void start() override;

private:
    void unlock(std::size_t level);
};

} // namespace errands
