/*
 * Moves a child figure along with its leader, on foot or seated in the car. update() is the hub:
 * it shows or hides the figure, picks between boarding, riding, getting out and walk(), and last
 * stores where leader and car are. The next walk() turns those stored positions into velocities,
 * from which giveWay() judges whether something is coming at the child. riding_ divides the two
 * modes: Board() sets it and makes the object non-solid, getOut() undoes both.
 */
#include "player/Follower.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace errands {

namespace {

// How often the way to her is asked again while she moves, and how far she may move before it is at once.
constexpr float kRepathSeconds = 0.4f;
constexpr float kRepathMoved = 1.0f;
// Where it stops, behind her and to its side.
constexpr float kBehind = 0.8f;
constexpr float kBeside = 0.7f;
// Closer than this to a point of its way, it takes the next.
constexpr float kReached = 0.15f;
// How fast it steps aside, and how fast something must move for it to.
constexpr float kStepAsideSpeed = 2.5f;
constexpr float kMoving = 0.4f;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

float flatDistance(Vec3 a, Vec3 b) {
    return flat(a - b).length();
}

} // namespace

// Seeds the stored positions, so that the first velocities are not measured from a place neither
// leader nor car was in.
void Follower::start() {
    if (leader) {
        leaderWas_ = leader->position();
    }
    if (car) {
        carWas_ = car->position();
    }
}

// Holds only while the leader is inactive: update() takes an active leader as having got out, and
// calls getOut() on the next frame.
void Follower::Board() {
    if (!car) {
        Log::warning(identify() + ": Board: no car");
        return;
    }
    riding_ = true;
    path_.clear();
    setSolid(false);
    ride();
}

void Follower::update() {
    const float dt = engine().time().scaledDelta();
    bool hidden = false;
    for (const auto& o : hideWhile) {
        hidden = hidden || (o && o->activeInHierarchy());
    }
    // Only the child object is switched, so this object stays active and goes on following while
    // unseen.
    if (SceneObject* figure = object().findChild("Figure")) {
        if (figure->activeSelf() == hidden) {
            figure->setActive(!hidden);
        }
    }
    // walk() divides by dt, so a frame in which no time passes must stop here.
    if (!leader || dt <= 0) {
        return;
    }
    const bool atWheel = !leader->activeInHierarchy() && driver && driver->activeInHierarchy();
    if (riding_) {
        if (leader->activeInHierarchy()) {
            getOut();
        } else {
            ride();
        }
    } else if (atWheel && following && car && flatDistance(object().position(), car->position()) <= boardDistance) {
        Board();
    } else if (leader->activeInHierarchy()) {
        walk(dt);
    }
    // Must stay after walk(), which needs last frame's positions; stored earlier, both velocities
    // would be zero.
    leaderWas_ = leader->position();
    if (car) {
        carWas_ = car->position();
    }
}

void Follower::ride() {
    object().setPositionAndRotation(car->transformPoint(seat), car->rotation());
    show("Sit");
}

void Follower::getOut() {
    riding_ = false;
    // Out on its own side, by its seat; else the other side, else behind the car.
    const float out = seat.x < 0 ? -2.2f : 2.2f;
    // Her feet are on the ground beside the car by now.
    const float ground = leader->position().y;
    const Vec3 centre = car->position();
    // In the car's frame. With the default seat (x 0.4, z -1.05) the tries are 2.2 to the right,
    // 2.2 to the left, then 3.2 behind the middle. If none is clear, the first is used anyway.
    const Vec3 tries[] = {{out, 0, seat.z}, {-out, 0, seat.z}, {seat.x, 0, -3.2f}};
    Vec3 spot = car->transformPoint(tries[0]);
    for (const Vec3& t : tries) {
        const Vec3 at = car->transformPoint(t);
        if (cleared({centre.x, ground, centre.z}, {at.x, ground, at.z})) {
            spot = at;
            break;
        }
    }
    spot.y = ground;
    object().setPositionAndRotation(spot, car->rotation());
    setSolid(true);
    path_.clear();
    sincePath_ = 1e9f;
    show("Idle");
}

// Without navigation in the scene every line counts as clear, and walk() likewise heads straight
// for its goal.
bool Follower::cleared(Vec3 a, Vec3 b) const {
    const Navigation* nav = Navigation::of(engine());
    return !nav || nav->clear(a, b);
}

void Follower::walk(float dt) {
    const Vec3 her = leader->position();
    const Vec3 herVelocity = flat(her - leaderWas_) / dt;
    if (!following) {
        if (!giveWay(her, herVelocity, 2.5f, 0.8f, dt)) {
            show("Idle");
        }
        return;
    }
    // A spot behind her on its own side, when no wall is between it and her.
    Vec3 goal = her - flat(leader->forward()) * kBehind + flat(leader->right()) * (side * kBeside);
    if (!cleared(her, goal)) {
        goal = her;
    }
    const float fromHer = flatDistance(object().position(), her);
    // By default the goal is about 1.06 from her (0.8 behind, 0.7 beside), inside the 1.6 of
    // distance, so the first test usually ends the walk before the goal is reached.
    if (fromHer <= distance || flatDistance(object().position(), goal) < kReached) {
        path_.clear();
        if (car) {
            // The car is tried before her, with a longer and wider zone; one sidestep per frame is
            // enough, hence the return.
            const Vec3 carVelocity = flat(car->position() - carWas_) / dt;
            if (giveWay(car->position(), carVelocity, 7, 1.6f, dt)) {
                return;
            }
        }
        if (!giveWay(her, herVelocity, 2.5f, 0.8f, dt)) {
            face(her - object().position());
            show("Idle");
        }
        return;
    }
    sincePath_ += dt;
    // If she walks at 2 m/s the goal moves 0.8 in 0.4 s and the timer asks first; at 4.5 m/s it
    // has moved 1.0 after about 0.22 s and the distance does.
    if (path_.empty() || sincePath_ >= kRepathSeconds || flatDistance(goal, pathGoal_) > kRepathMoved) {
        const Navigation* nav = Navigation::of(engine());
        path_ = nav ? nav->path(object().position(), goal) : std::vector<Vec3>{goal};
        pathGoal_ = goal;
        sincePath_ = 0;
    }
    const bool run = fromHer > runBeyond;
    // The length to spend this frame, shared over several points if needed: with 0.42 to go and a
    // point 0.3 away, 0.3 is walked, the point is dropped, and 0.12 goes towards the next.
    float step = (run ? runSpeed : walkSpeed) * dt;
    // Never closer to her than its distance along the last leg.
    while (step > 0 && !path_.empty()) {
        Vec3 next = path_.front();
        next.y = object().position().y;
        const float left = flatDistance(object().position(), next);
        if (left <= kReached) {
            path_.erase(path_.begin());
            continue;
        }
        const float go = std::min(step, left);
        moveTo(next, go);
        step -= go;
        if (flatDistance(object().position(), her) <= distance) {
            break;
        }
    }
    show(run ? "Run" : "Walk");
}

// Splits the offset from the mover into a part along its heading and a part across it. For one at
// the origin moving along +z, a child at (0.5, 0, 2) is 2 ahead and 0.5 aside: within her 2.5 and
// 0.8, so it steps towards +x.
bool Follower::giveWay(Vec3 from, Vec3 velocity, float reach, float halfWidth, float dt) {
    const float speed = velocity.length();
    if (speed < kMoving) {
        return false;
    }
    const Vec3 heading = velocity / speed;
    const Vec3 me = object().position();
    const Vec3 toMe = flat(me - from);
    const float ahead = Vec3::dot(toMe, heading);
    const Vec3 across{heading.z, 0, -heading.x};
    const float aside = Vec3::dot(toMe, across);
    if (ahead <= 0 || ahead > reach || std::fabs(aside) >= halfWidth) {
        return false;
    }
    // To the side it is on already; the other one when a wall is there.
    const float way = aside >= 0 ? 1.0f : -1.0f;
    const float step = kStepAsideSpeed * dt;
    for (float s : {way, -way}) {
        const Vec3 to = me + across * (s * step);
        // Looks 0.3 beyond the step, so that it does not end up right against a wall.
        if (cleared(me, me + across * (s * (step + 0.3f)))) {
            face(across * s);
            object().setPosition(to);
            show("Walk");
            return true;
        }
    }
    return false;
}

// Keeps the object's own height. The step must not exceed the distance to next, or it would
// overshoot; walk() caps it.
void Follower::moveTo(Vec3 next, float step) {
    const Vec3 me = object().position();
    const Vec3 way = flat(next - me);
    const float length = way.length();
    if (length < 1e-5f) {
        return;
    }
    face(way);
    object().setPosition(me + way * (step / length));
}

void Follower::face(Vec3 direction) {
    direction = flat(direction);
    // A near-zero direction has no heading and cannot be normalised, so the old rotation stays.
    if (direction.length() > 1e-4f) {
        object().setRotation(Quat::lookRotation(direction / direction.length()));
    }
}

void Follower::show(const char* state) {
    // Called every frame, so a state already playing is left to run on.
    if (auto* animator = object().getComponent<Animator>(); animator && animator->currentState() != state) {
        animator->play(state);
    }
}

void Follower::setSolid(bool solid) {
    for (auto* c : object().getComponents<Collider>()) {
        c->setEnabled(solid);
    }
    if (auto* body = object().getComponent<RigidBody>()) {
        body->setEnabled(solid);
    }
}

void Follower::describe(TypeBuilder<Follower>& t) {
    t.field("leader", &Follower::leader)
        .field("car", &Follower::car)
        .field("driver", &Follower::driver)
        .field("seat", &Follower::seat)
        .field("side", &Follower::side)
        .field("distance", &Follower::distance)
        .field("walkSpeed", &Follower::walkSpeed)
        .field("runSpeed", &Follower::runSpeed)
        .field("runBeyond", &Follower::runBeyond)
        .field("boardDistance", &Follower::boardDistance)
        .field("hideWhile", &Follower::hideWhile)
        .field("following", &Follower::following)
        .op("Follow", &Follower::Follow)
        .op("Stay", &Follower::Stay)
        .op("Board", &Follower::Board);
}

} // namespace errands
