#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

#include <string>
#include <vector>

namespace errands {

// Puts what belongs to the player (the mother, the car, the trolley) back on the ground when it has fallen
// below it: wherever the barriers leave a gap, a fall never strands the game. Four times a second it remembers, for
// each watched object that is live and standing on something, where it stood and which way it faced; one that sinks
// below `fallHeight` goes back there — a car upright, at rest — and `notice` shows `message` for a few seconds.
// A car left lying on its side or its roof for `tippedSeconds` goes back there the same way. A watched object held
// by another watched one (parented below it) is left to move with its holder.
class FallRescue : public Component {
public:
    std::vector<Ref<SceneObject>> watched;
    float fallHeight = -2;   // world height below which an object counts as fallen
    float dropHeight = 0.3f; // put back this far above the spot it stood on
    Ref<SceneObject> notice; // a TextLabel to show the message on (optional)
    std::string message = "Oops, off the map! Back where you were.";
    NonNegative noticeSeconds = 3;
    // A car that lies on its side or its roof this long is put back on its wheels too, with this line.
    NonNegative tippedSeconds = 2;
    std::string tippedMessage = "The car is back on its wheels.";

    // Rescues every watched object that is below fallHeight now (also done each frame).
    void check();
    int rescues() const { return rescues_; }

    static void describe(TypeBuilder<FallRescue>& t);

protected:
    void update() override;

private:
    struct Spot {
        bool known = false;
        bool warned = false;
        float tipped = 0; // seconds a car has lain tipped over
        Vec3 position;
        float yaw = 0;
    };
    bool standing(SceneObject& o) const;
    bool heldByWatched(const SceneObject& o) const;
    void rescue(SceneObject& o, const Spot& spot, const std::string& line);

    static constexpr float kSampleSeconds = 0.25f;

    std::vector<Spot> spots_;
    bool sampled_ = false;
    float lastSample_ = 0;
    float noticeLeft_ = 0;
    int rescues_ = 0;
};

} // namespace errands
