#include "game/GameTypes.h"

#include "activities/ActivityManager.h"
#include "activities/ActivityTypes.h"
#include "activities/DialogueManager.h"
#include "activities/TimelineManager.h"
#include "ads/AdTypes.h"
#include "ads/AddsCalling.h"
#include "flow/AdRequest.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TypeRegistry.h"
#include "platform/modules/EngineTypes.h"
#include "player/PlayerTypes.h"
#include "shopping/ShoppingTypes.h"

namespace errands {

namespace {
// Every arrow between the game folders points down; where a lower folder must call a higher one, it declares a
// hook and this, the top, fills it in.
void connectLayers() {
    GameManager::startActivity = [] {
        if (auto timelines = TimelineManager::Instance(); isLiveInstance(timelines)) {
            timelines->Init();
        }
        ActivityManager::Instance()->Init();
    };
    GameManager::currentObjective = []() -> std::string {
        const DialogueManager* dialogue = DialogueManager::instance.get();
        return dialogue ? dialogue->objective() : std::string();
    };
    AdRequest::showStandard = &AddsCalling::Show_Ads;
    AdRequest::showRewarded = &AddsCalling::Show_Rewarded_Ads;
}
} // namespace

void registerGameTypes(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registerFlowTypes(registry);
    registerActivityTypes(registry);
    registerPlayerTypes(registry);
    registerAdTypes(registry);
    registerShoppingTypes(registry);
    connectLayers();
}

} // namespace errands
