/*
 * Turns a pace name into a clip and plays it on the figure's own AudioSource.
 */
#include "player/Footsteps.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace errands {

void Footsteps::Footstep(std::string pace) {
    // The match is exact, so "Walk" with a capital finds no clip.
    const Asset<AudioClip>* clip = pace == "walk" ? &walkClip : pace == "run" ? &runClip : nullptr;
    if (!clip) {
        Log::warning(identify() + ": no footstep for the pace \"" + pace + "\" (\"walk\" or \"run\")");
        return;
    }
    auto* source = object().getComponent<AudioSource>();
    if (!source) {
        throw MissingReference("the figure \"" + object().path() + "\" has no AudioSource for its footsteps");
    }
    // An unset clip or an inactive source just means a silent step, unlike a missing source, which
    // throws.
    if (!*clip || !source->isActiveAndEnabled()) {
        return;
    }
    // The clip is set again only when the pace changes.
    if (!(source->clip == *clip)) {
        source->setClip(*clip);
    }
    source->play();
}

void Footsteps::describe(TypeBuilder<Footsteps>& t) {
    t.field("walkClip", &Footsteps::walkClip)
        .field("runClip", &Footsteps::runClip)
        .op("Footstep", &Footsteps::Footstep);
}

} // namespace errands
