#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace errands {

class Animator;

// A child who goes along with her: on foot it follows her by the scene's walking ways (never through a wall),
// stops a little behind her on its own side, and steps out of the way when she or the moving car comes at it;
// when she gets into the car near it, it gets in too (seated and shown in the car while it drives), and out
// again beside the car when she does. It plays its animator's "Idle", "Walk", "Run" and "Sit" as it goes.
class Follower : public Component {
public:
    Ref<SceneObject> leader;
    Ref<SceneObject> car;
    // Active while she is at the wheel.
    Ref<SceneObject> driver;
    // Where it sits, in the car's own frame.
    Vec3 seat{0.4f, -0.3f, -1.05f};
    // Which side of her it keeps to: -1 her left, 1 her right.
    float side = 1;
    // How far from her it stops.
    float distance = 1.6f;
    float walkSpeed = 2.2f;
    float runSpeed = 4.2f;
    // Farther than this from her it runs to catch up.
    float runBeyond = 5;
    // Farther than this from the car when she gets in, it stays behind.
    float boardDistance = 20;
    // While one of these is active (a cutscene's own copy of the child), this one is not shown.
    std::vector<Ref<SceneObject>> hideWhile;
    // Whether it follows her now (the scene switches it with Follow and Stay).
    bool following = true;

    void Follow() { following = true; }
    void Stay() { following = false; }
    // Into its seat at once (an errand that starts with the family in the car).
    void Board();
    bool riding() const { return riding_; }

    static void describe(TypeBuilder<Follower>& t);

protected:
    void start() override;
    void update() override;

private:
    void ride();
    void getOut();
    void walk(float dt);
    // Out of the way of something at `from` heading along `velocity`, within `reach` of it and `halfWidth` of
    // its line; true when it stepped.
    bool giveWay(Vec3 from, Vec3 velocity, float reach, float halfWidth, float dt);
    void moveTo(Vec3 next, float step);
    void face(Vec3 direction);
    void show(const char* state);
    void setSolid(bool solid);
    bool cleared(Vec3 a, Vec3 b) const;

    bool riding_ = false;
    Vec3 leaderWas_;
    Vec3 carWas_;
    std::vector<Vec3> path_;
    Vec3 pathGoal_;
    float sincePath_ = 1e9f;
};

} // namespace errands
