/*
 * Ties the component classes of the activities to the text names that scene files use for them. A
 * single function adds the cutscene enum and then the classes one by one, each with its string.
 * The string is written out separately from the class, so a class can be renamed in C++ without
 * touching scene data as long as its string stays the same.
 */
#include "activities/ActivityTypes.h"

#include "activities/Activity.h"
#include "activities/ActivityManager.h"
#include "activities/ArrowController.h"
#include "activities/CARRRRRRRR.h"
#include "activities/CarTriggerEnterMarket.h"
#include "activities/CinemaDoorOpen.h"
#include "activities/CoffeeShopController.h"
#include "activities/Cutscene.h"
#include "activities/Dialogue.h"
#include "activities/DialogueManager.h"
#include "activities/DoorsTrigger.h"
#include "activities/Env_Activate.h"
#include "activities/GuideArrow.h"
#include "activities/KitchenCollider.h"
#include "activities/ParticalControllers.h"
#include "activities/PetrolPampCarTriger.h"
#include "activities/ReceptionCollider.h"
#include "activities/StepMarker.h"
#include "activities/TimelineController.h"
#include "activities/TimelineEvents.h"
#include "activities/TimelineManager.h"
#include "activities/TriggerEvent.h"
#include "activities/WayPointContainer.h"
#include "activities/WayPointsONOFF.h"
#include "activities/ZoneParitcles.h"
#include "activities/pointer.h"

namespace errands {

// A component added to this group needs its include above and a line here: the template argument
// picks the class, the string the name it is registered under.
void registerActivityTypes(TypeRegistry& registry) {
    // The enum goes in before the classes, so its value names are already known when the first
    // class is added.
    registerCutsceneEnum(registry);
    registry.add<ActivityManager>("ActivityManager");
    registry.add<Activity>("Activity");
    registry.add<WayPointContainer>("WayPointContainer");
    registry.add<TimelineManager>("TimelineManager");
    registry.add<ArrowController>("ArrowController");
    registry.add<GuideArrow>("GuideArrow");
    registry.add<StepMarker>("StepMarker");
    // Unusual spellings here and below are the registered names themselves; changing such a string
    // changes the name that scene files must use.
    registry.add<CARRRRRRRR>("CARRRRRRRR");
    registry.add<CarTriggerEnterMarket>("CarTriggerEnterMarket");
    registry.add<CinemaDoorOpen>("CinemaDoorOpen");
    registry.add<CoffeeShopController>("CoffeeShopController");
    registry.add<Dialogue>("Dialogue");
    registry.add<DialogueManager>("DialogueManager");
    registry.add<DoorsTrigger>("DoorsTrigger");
    registry.add<Env_Activate>("Env_Activate");
    registry.add<KitchenCollider>("KitchenCollider");
    registry.add<ParticalControllers>("ParticalControllers");
    registry.add<PetrolPampCarTriger>("PetrolPampCarTriger");
    registry.add<ReceptionCollider>("ReceptionCollider");
    registry.add<TimelineController>("TimelineController");
    registry.add<TimelineEvents>("TimelineEvents");
    registry.add<TriggerEvent>("TriggerEvent");
    registry.add<WayPointsONOFF>("WayPointsONOFF");
    registry.add<ZoneParitcles>("ZoneParitcles");
    registry.add<pointer>("pointer");
}

} // namespace errands
