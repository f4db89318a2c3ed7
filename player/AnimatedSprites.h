#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiElements.h"

#include <string>
#include <vector>

namespace errands {

// A flip-book on a UI image: from the scene's start, shows each sprite for 0.1 s in turn, the last followed by
// the first, for as long as its object stays active.
class AnimatedSprites : public Component {
public:
    static constexpr float kFrameSeconds = 0.1f;

    std::vector<std::string> sprites;
    Ref<Image> image;

    static void describe(TypeBuilder<AnimatedSprites>& t);

protected:
    void start() override;

private:
    Task Animate();
};

} // namespace errands
