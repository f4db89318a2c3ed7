#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

#include <memory>
#include <string>

namespace errands {

// The one loading sequence of every scene change: within the call it shows the loading overlay and asks for an
// asynchronous load of the scene as the only scene; then, on the component that started it, the sequence
// "loadScene" polls once per frame until the load has finished (or the new scene has replaced its owner).
class LoadingSequence {
public:
    static void start(Component& owner, const Ref<SceneObject>& loading, const std::string& sceneName);

private:
    static Task poll(std::shared_ptr<AsyncOperation> load);
};

} // namespace errands
