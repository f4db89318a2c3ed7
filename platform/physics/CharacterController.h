#pragma once

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace errands {

class Animator;

// The player's walking character on Bullet's kinematic character controller; it is itself the character's
// upright capsule collider (triggers report it as `other`).
//
// While live, every physics step: walks on the ground from the "Horizontal" / "Vertical" axes relative to the
// yaw of Camera::main (world axes without a camera) at walkSpeed, turns the object toward its movement at
// turnSpeed, and jumps when "Jump" was pressed on the ground. Its object's position follows the capsule; code
// may place the object (setPosition) at any time and the capsule goes there. Deactivating the object takes the
// capsule out of the world; activating it again puts it where the object is.
// `center` is the capsule's offset from the object's origin in world axes (the default puts the feet at the
// origin). Drives an Animator on the object, if there is one, through the parameters it has of
// "Forward", "Turn" (floats), "Crouch", "OnGround" (bools), "Jump" and "JumpLeg" (floats).
//
// Subclasses may override the protected virtuals (they must call the base onEnable / onDisable if they
// override those).
class CharacterController : public Collider, public PhysicsStepListener {
public:
    NonNegative radius = 0.3f;
    NonNegative height = 1.8f;
    NonNegative walkSpeed = 2;     // metres per second at full stick
    NonNegative turnSpeed = 540;   // degrees per second
    NonNegative jumpSpeed = 6;     // upward metres per second at take-off
    NonNegative gravityScale = 2;  // times the world's gravity, for a snappier fall than a thrown stone
    NonNegative stepHeight = 0.3f; // ledges up to this height are climbed

    CharacterController();

    // Standing on something as of the last physics step.
    bool isGrounded() const { return grounded_; }
    // The movement of the last step in metres per second (world space).
    Vec3 velocity() const { return velocity_; }

    Shape shapeFor(Vec3 scale) const override;
    static void describe(TypeBuilder<CharacterController>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void beforePhysicsStep(float dt) override;
    void afterPhysicsStep(float dt) override;

    // The wanted movement in world space, length 0..1: the input axes turned by the camera's yaw.
    virtual Vec3 desiredMove() const;
    virtual bool wantsJump() const;
    // Metres per second at full stick.
    virtual float moveSpeed() const { return walkSpeed; }
    virtual bool isCrouching() const { return false; }
    // Sets the locomotion parameters on the animator (called after each step while live).
    virtual void updateAnimator(Animator& animator, float dt);

    Animator* animator() const;
    // The camera's yaw basis on the ground plane (world axes without a camera).
    void cameraBasis(Vec3& forward, Vec3& right) const;

    Vec3 move_;               // this step's wanted movement, world space, length 0..1
    float forwardAmount_ = 0; // smoothed, for the animator
    float turnAmount_ = 0;    // smoothed, radians
    float legPhase_ = 0;      // walk cycle 0..1, for JumpLeg

private:
    void turnToward(Vec3 direction, float dt);
    void setParameter(Animator& animator, const char* name, float value);
    void setParameter(Animator& animator, const char* name, bool value);

    Vec3 stepStart_;
    Vec3 velocity_;
    bool grounded_ = false;
};

} // namespace errands
