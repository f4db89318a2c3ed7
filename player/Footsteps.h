#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <string>

namespace errands {

// The sound of a figure's feet: the walk and run clips call Footstep at each footfall, and the AudioSource on the
// same object plays the step of that pace.
class Footsteps : public Component {
public:
    Asset<AudioClip> walkClip;
    Asset<AudioClip> runClip;

    // "walk" or "run"; any other pace is logged and not heard.
    void Footstep(std::string pace);

    static void describe(TypeBuilder<Footsteps>& t);
};

} // namespace errands
