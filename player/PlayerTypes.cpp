#include "player/PlayerTypes.h"

#include "player/AnimatedSprites.h"
#include "player/ParticleDestroyer.h"
#include "player/Rotator.h"
#include "player/Trails.h"
#include "player/openclosesecuritybox.h"
#include "player/openclosesejail.h"
#include "player/opencloseslide.h"

namespace errands {

void registerPlayerTypes(TypeRegistry& registry) {
    registry.add<openclosesecuritybox>("openclosesecuritybox");
    registry.add<openclosesejail>("openclosesejail");
    registry.add<opencloseslide>("opencloseslide");
    registry.add<AnimatedSprites>("AnimatedSprites");
    registry.add<Trails>("Trails");
    registry.add<Rotator>("Rotator");
    registry.add<ParticleDestroyer>("ParticleDestroyer");
}

} // namespace errands
