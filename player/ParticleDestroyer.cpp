/*
 * Schedules the whole object for removal, its other components included.
 */
#include "player/ParticleDestroyer.h"

#include "platform/core/Engine.h"

namespace errands {

void ParticleDestroyer::start() {
    engine().destroy(object(), kLifeSeconds);
}

} // namespace errands
