#pragma once

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Ref.h"
#include "platform/Task.h"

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
