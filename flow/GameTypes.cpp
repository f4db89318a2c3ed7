/*
 * Fills the registry with the three managers of this folder and then lets registerActivityTypes
 * add its own, so one call makes both groups known by name.
 */
#include "flow/GameTypes.h"

#include "activities/ActivityTypes.h"
#include "flow/GameManager.h"
#include "flow/SaveManager.h"
#include "flow/SoundManager.h"
#include "platform/TypeRegistry.h"

namespace errands {

namespace {
void registerFlowTypes(TypeRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<SaveManager>("SaveManager");
    registry.add<SoundManager>("SoundManager");
}
} // namespace

void registerGameTypes(TypeRegistry& registry) {
    registerFlowTypes(registry);
    registerActivityTypes(registry);
}

} // namespace errands
