/*
 * Ties the component names used in scene files to the classes that implement them, through one
 * function that fills the registry it is given and keeps no state of its own.
 */
#include "player/PlayerTypes.h"
#include "player/Follower.h"

#include "player/AnimatedSprites.h"
#include "player/BallMsgPnalEvents.h"
#include "player/BallPurchase.h"
#include "player/CarLook.h"
#include "player/CarTrigger.h"
#include "player/CharacterSelection.h"
#include "player/FallRescue.h"
#include "player/Footsteps.h"
#include "player/ParticleDestroyer.h"
#include "player/RollingSound.h"
#include "player/Rotator.h"
#include "player/ThirdPersonCharacter.h"
#include "player/Trails.h"
#include "player/openclosesecuritybox.h"
#include "player/openclosesejail.h"
#include "player/opencloseslide.h"

namespace errands {

// The string is the name scenes use and the template argument is the class, so a class can be
// renamed freely while its string must stay. A new component needs its include and its line here.
void registerPlayerTypes(TypeRegistry& registry) {
    // TappableProp, the base of this class, has no entry: it is abstract and cannot be created
    // itself.
    registry.add<openclosesecuritybox>("openclosesecuritybox");
    registry.add<openclosesejail>("openclosesejail");
    registry.add<opencloseslide>("opencloseslide");
    registry.add<Follower>("Follower");
    registry.add<AnimatedSprites>("AnimatedSprites");
    registry.add<Trails>("Trails");
    registry.add<Footsteps>("Footsteps");
    registry.add<Rotator>("Rotator");
    registry.add<RollingSound>("RollingSound");
    registry.add<ParticleDestroyer>("ParticleDestroyer");
    registry.add<ThirdPersonCharacter>("ThirdPersonCharacter");
    registry.add<CarLook>("CarLook");
    registry.add<CarTrigger>("CarTrigger");
    registry.add<FallRescue>("FallRescue");
    registry.add<CharacterSelection>("CharacterSelection");
    registry.add<BallPurchase>("BallPurchase");
    registry.add<BallMsgPnalEvents>("BallMsgPnalEvents");
}

} // namespace errands
