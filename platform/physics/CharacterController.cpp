/*
 * Moves a walking character through Bullet's kinematic controller and feeds the result to an
 * Animator. Before each physics step the input axes are turned by the camera's yaw into move_,
 * which sets the walk displacement and the facing; after the step the distance really covered
 * gives the velocity, and that and move_ give the animation parameters. The two halves share move_
 * and stepStart_, so they must run as a pair around the step. Both do nothing while the physics
 * world has no Bullet character for this object.
 */
#include "platform/physics/CharacterController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace errands {

namespace {
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Time constant of the animator parameters' smoothing, and the length of one walk cycle (two steps).
constexpr float kParameterSmoothing = 0.1f;
constexpr float kStrideLength = 1.4f;

// Brings an angle into [-180, 180). fmod keeps the sign of its input, hence the correction: -270
// becomes -90, then 270, then 90.
float wrapDegrees180(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    return d - 180.0f;
}
} // namespace

CharacterController::CharacterController() {
    center_ = {0, 0.9f, 0};
}

// The height is kept at two radii or more, since the caps alone take that much. The trigger flag
// is left false, so the character is solid whatever isTrigger says.
Collider::Shape CharacterController::shapeFor(Vec3 scale) const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = std::max(radius * std::max(scale.x, scale.z), 1e-3f);
    s.height = std::max(height * scale.y, 2 * s.radius);
    s.offset = Vec3::scale(center_, scale);
    return s;
}

void CharacterController::onEnable() {
    Collider::onEnable();
    engine().ensureSystem<PhysicsWorld>().addStepListener(*this, *this);
    grounded_ = false;
    velocity_ = {};
    move_ = {};
}

void CharacterController::onDisable() {
    Collider::onDisable();
    // Only looks the world up, so that disabling does not create one just to leave it.
    if (auto* world = engine().system<PhysicsWorld>()) {
        world->removeStepListener(*this);
    }
    grounded_ = false;
    velocity_ = {};
}

// The world axes are set first and stay in place when there is no camera or no usable direction on
// the ground.
void CharacterController::cameraBasis(Vec3& forward, Vec3& right) const {
    forward = Vec3::forward();
    right = Vec3::right();
    const Camera* camera = Camera::main(engine());
    if (!camera) {
        return;
    }
    Vec3 f = camera->object().forward();
    f.y = 0;
    if (f.length() < 1e-4f) {
        // Looking straight down: the top of the screen is "forward".
        f = camera->object().up();
        f.y = 0;
    }
    if (f.length() < 1e-4f) {
        return;
    }
    forward = f.normalized();
    // The forward vector turned a quarter about the y axis: (0, 0, 1) gives (1, 0, 0).
    right = {forward.z, 0, -forward.x};
}

Vec3 CharacterController::desiredMove() const {
    const Input& input = engine().ensureSystem<Input>();
    Vec3 forward, right;
    cameraBasis(forward, right);
    Vec3 move = forward * input.axis("Vertical") + right * input.axis("Horizontal");
    // Only longer vectors are cut: W with D would give 1.41 and walk faster diagonally, while a
    // half-pushed stick keeps its 0.5.
    return move.length() > 1 ? move.normalized() : move;
}

bool CharacterController::wantsJump() const {
    return engine().ensureSystem<Input>().buttonPressed("Jump");
}

// Yaw is 0 along +z and 90 along +x. The difference is wrapped so the turn takes the short way:
// from 170 to -170 it is 20 degrees, not -340. Setting the rotation from the yaw alone also keeps
// the character upright.
void CharacterController::turnToward(Vec3 direction, float dt) {
    const float target = std::atan2(direction.x, direction.z) * kRadToDeg;
    const Vec3 f = object().forward();
    const float current = std::atan2(f.x, f.z) * kRadToDeg;
    const float maxTurn = turnSpeed * dt;
    const float turn = std::clamp(wrapDegrees180(target - current), -maxTurn, maxTurn);
    object().setRotation(Quat::angleAxis(current + turn, Vec3::up()));
}

void CharacterController::beforePhysicsStep(float dt) {
    auto* motor = engine().ensureSystem<PhysicsWorld>().bulletCharacter(*this);
    if (!motor) {
        return;
    }
    move_ = desiredMove();
    // Bullet's walk direction is the displacement for one step, not a speed: 2 m/s at 1/60 s is
    // about 0.033 m. It stays set until replaced, so a zero move must be passed on too for the
    // character to stop.
    const Vec3 step = move_ * (moveSpeed() * dt);
    motor->setWalkDirection(btVector3(step.x, step.y, step.z));
    if (move_.length() > 1e-3f && dt > 0) {
        turnToward(move_, dt);
    }
    // The press flag lasts a frame rather than a step, so the ground check is what rules out a
    // jump in mid-air. A press made in the air is not remembered here.
    if (wantsJump() && motor->onGround()) {
        motor->jump(btVector3(0, jumpSpeed, 0));
    }
    stepStart_ = object().position();
}

void CharacterController::afterPhysicsStep(float dt) {
    PhysicsWorld& world = engine().ensureSystem<PhysicsWorld>();
    auto* motor = world.bulletCharacter(*this);
    if (!motor) {
        return;
    }
    grounded_ = motor->onGround();
    // Measured from the object's actual movement, so a character walking against a wall reads as
    // slow even at full stick.
    const Vec3 moved = object().position() - stepStart_;
    velocity_ = dt > 0 ? moved / dt : Vec3{};
    if (Animator* a = animator()) {
        updateAnimator(*a, dt);
    }
}

Animator* CharacterController::animator() const {
    return object().getComponent<Animator>();
}

void CharacterController::updateAnimator(Animator& animator, float dt) {
    // The wanted movement in the character's own frame: how much ahead, how far to the side.
    const Vec3 local = object().rotation().inverse() * move_;
    const float forward = local.z;
    const float turn = move_.length() > 1e-3f ? std::atan2(local.x, local.z) : 0.0f;
    // The share of the gap closed in this step: about a sixth at 1/60 s. The cap at 1 prevents
    // overshooting when a step is longer than the time constant.
    const float k = dt > 0 ? std::min(1.0f, dt / kParameterSmoothing) : 0.0f;
    forwardAmount_ += (forward - forwardAmount_) * k;
    turnAmount_ += (turn - turnAmount_) * k;

    const float horizontalSpeed = Vec3{velocity_.x, 0, velocity_.z}.length();
    // Advances by distance, not time: 0.7 m is half a cycle, and fmod starts the next cycle at 1.
    legPhase_ = std::fmod(legPhase_ + horizontalSpeed * dt / kStrideLength, 1.0f);

    setParameter(animator, "Forward", forwardAmount_);
    // Metres per second over the ground: the walk and run clips step at this pace, so the feet keep to the ground.
    setParameter(animator, "Speed", horizontalSpeed);
    setParameter(animator, "Turn", turnAmount_);
    setParameter(animator, "Crouch", isCrouching());
    setParameter(animator, "OnGround", grounded_);
    // JumpLeg is written only on the ground, so in the air it keeps the value from take-off; Jump
    // is written only in the air.
    if (grounded_) {
        // Which leg leads when a jump starts from here.
        setParameter(animator, "JumpLeg", (legPhase_ < 0.5f ? 1.0f : -1.0f) * forwardAmount_);
    } else {
        setParameter(animator, "Jump", velocity_.y);
    }
}

void CharacterController::setParameter(Animator& animator, const char* name, float value) {
    // An animator without this parameter is left alone, so it need not have the whole set.
    if (animator.hasParameter(name)) {
        animator.setFloat(name, value);
    }
}

void CharacterController::setParameter(Animator& animator, const char* name, bool value) {
    if (animator.hasParameter(name)) {
        animator.setBool(name, value);
    }
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    // Names center itself instead of taking in the base's fields, so isTrigger is not offered for
    // a character.
    t.field("center", &CharacterController::center_)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("walkSpeed", &CharacterController::walkSpeed)
        .field("turnSpeed", &CharacterController::turnSpeed)
        .field("jumpSpeed", &CharacterController::jumpSpeed)
        .field("gravityScale", &CharacterController::gravityScale)
        .field("stepHeight", &CharacterController::stepHeight);
}

} // namespace errands
