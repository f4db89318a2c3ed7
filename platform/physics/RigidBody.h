#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// Makes its object a moving body made of the solid colliders on the same object.
//
// Dynamic (default): Bullet moves it and writes its pose back to the object each frame; code that sets the
// object's position or rotation teleports it (keeping its velocity). Kinematic: it follows its object's
// transform, pushes dynamic bodies and is not pushed. Changing `mass`, `isKinematic`, `useGravity` or the drag
// at run time takes effect at the next physics step; a body made dynamic starts at rest.
// A dynamic body's mass is at least 0.001 kg (0 would make Bullet treat it as static).
class RigidBody : public Component {
public:
    NonNegative mass = 1; // kg
    bool isKinematic = false;
    bool useGravity = true;
    NonNegative drag = 0; // linear damping, 0..1 per second
    NonNegative angularDrag = 0.05f;

    // Velocities of a dynamic body in the world (zero when kinematic or not in the world).
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(Vec3 v);
    // A force (newtons) applied over the next physics step; an impulse (newton seconds) applied at once.
    void addForce(Vec3 force);
    void addImpulse(Vec3 impulse);
    // Resting bodies sleep until something touches them; a sleeping body reads as not awake.
    bool isAwake() const;
    void wakeUp();

    static void describe(TypeBuilder<RigidBody>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace errands
