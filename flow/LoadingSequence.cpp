#include "flow/LoadingSequence.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace errands {

void LoadingSequence::start(Component& owner, const Ref<SceneObject>& loading, const std::string& sceneName) {
    if (SceneObject* overlay = loading.get()) {
        overlay->setActive(true);
    } else {
        // A scene without its overlay still changes scene; the player just sees no loading screen.
        Log::warning(owner.identify() + ": no loading overlay for " + inQuotes(sceneName));
    }
    owner.startTask("loadScene", poll(owner.engine().loadSceneAsync(sceneName)));
}

Task LoadingSequence::poll(std::shared_ptr<AsyncOperation> load) {
    while (!load->isDone()) {
        co_await nextFrame();
    }
}

} // namespace errands
