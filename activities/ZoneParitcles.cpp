/*
 * Moves a chain of markers on by switching the one at index i off and its successor on.
 */
#include "activities/ZoneParitcles.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace errands {

void ZoneParitcles::ActivateNextParticle() {
    // An empty list is left quietly; the range check below would log a warning for it.
    if (Paritcles.empty()) {
        return;
    }
    if (i < 0 || static_cast<std::size_t>(i) >= Paritcles.size()) {
        Log::warning(identify() + ": marker index " + std::to_string(i) + " is outside its " +
                     std::to_string(Paritcles.size()) + " markers");
        return;
    }
    Paritcles[static_cast<std::size_t>(i)]->setActive(false);
    // With 3 markers, calls starting from 0 take i to 1, then 2, where it stays.
    if (static_cast<std::size_t>(i) < Paritcles.size() - 1) {
        ++i;
    }
    // On the last marker this shows it again, so its effects start over.
    Paritcles[static_cast<std::size_t>(i)]->setActive(true);
}

void ZoneParitcles::describe(TypeBuilder<ZoneParitcles>& t) {
    t.field("Paritcles", &ZoneParitcles::Paritcles)
        .field("i", &ZoneParitcles::i)
        .op("ActivateNextParticle", &ZoneParitcles::ActivateNextParticle);
}

} // namespace errands
