/*
 * Answers ray and sphere sweeps against the physics world and finds the collider under the
 * pointer. The public methods pass on to the Impl ones, which flush first so that pending changes
 * count, then let Bullet find the closest hit and turn it into a RaycastHit. Rays can include
 * trigger volumes through a second pass, while sweeps see only static colliders and bodies.
 * pointerPass uses the same ray from the main camera and remembers its result.
 */
#include "platform/physics/PhysicsWorldImpl.h"

// Queries: rays, and which collider the pointer is over.

namespace errands {

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                      TriggerQuery triggers) {
    flush();
    const Vec3 dir = direction.normalized();
    // A normalized vector has length 1, so 0.5 separates it from a zero one without an exact
    // comparison. The negated test also refuses a NaN distance, and an infinite one would give no
    // usable end point.
    if (dir.length() < 0.5f || !(maxDistance > 0) || !std::isfinite(maxDistance)) {
        return std::nullopt;
    }
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * maxDistance);
    RayCallback callback(from, to);
    const bool withTriggers = triggers == TriggerQuery::Collide;
    callback.m_collisionFilterGroup = kQuery | (withTriggers ? kTriggerQuery : 0);
    callback.m_collisionFilterMask = kStatic | kBody | kCharacter | (withTriggers ? kTrigger : 0);
    world.rayTest(from, to, callback);
    // Triggers are not in Bullet's world and need this second pass. It shares the callback, so the
    // nearest hit wins: with a wall at fraction 0.6 of the ray, a volume at 0.4 replaces it and
    // one at 0.8 does not.
    if (withTriggers) {
        raycastTriggers(from, to, callback);
    }
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    Collider* collider = colliderOf(callback.m_collisionObject->getCollisionShape(), callback.childIndex);
    if (!collider) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = collider;
    hit.point = fromBt(callback.m_hitPointWorld);
    hit.normal = fromBt(callback.m_hitNormalWorld.normalized());
    // The fraction runs along the whole ray: 0.25 of a 20 unit ray is a distance of 5.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

namespace {
// The closest solid hit of a sweep, passing through the colliders of one object and its children, and through
// objects thinner than `thin` in all but their longest direction.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const SceneObject* ignore;
    btScalar thin;
    SweepCallback(const btVector3& from, const btVector3& to, const SceneObject* ignored, btScalar thinner)
        : ClosestConvexResultCallback(from, to), ignore(ignored), thin(thinner) {}
    Collider* hitCollider = nullptr;
    // Looks at the middle one of the three sorted extents. With thin at 0.3, a pole of 0.1 by 3 by
    // 0.1 has 0.1 there and is passed through; a wall of 0.1 by 3 by 4 has 3 and stops the sweep.
    // The bounds follow the world axes, so a tilted pole counts as thicker.
    bool slender(const btCollisionObject& o) const {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        btScalar e[3] = {hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()};
        std::sort(e, e + 3);
        return e[1] < thin;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet reports the child's index in the triangle field; -1 means that
        // there is no child to choose.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_hitCollisionObject->getCollisionShape(), child);
        if (!c || (ignore && (&c->object() == ignore || c->object().isDescendantOf(*ignore))) ||
            (thin > 0 && slender(*r.m_hitCollisionObject))) {
            // Returns without touching the closest fraction, so things behind the ignored object
            // can still be hit.
            return 1;
        }
        // Bullet reports only hits at least as near as the closest so far, so the last collider
        // stored belongs to the final hit.
        hitCollider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
} // namespace

// The distance returned is how far the centre travels, not how far away the hit point is: a sphere
// of radius 0.5 facing a wall 5 units off gives about 4.5.
std::optional<RaycastHit> PhysicsWorld::Impl::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                         const SceneObject* ignore, float passThinnerThan) {
    flush();
    const Vec3 dir = direction.normalized();
    if (dir.length() < 0.5f || !(maxDistance > 0) || !std::isfinite(maxDistance) || !(radius > 0)) {
        return std::nullopt;
    }
    btSphereShape sphere(radius);
    btTransform from;
    from.setIdentity();
    from.setOrigin(toBt(origin));
    btTransform to;
    to.setIdentity();
    to.setOrigin(toBt(origin + dir * maxDistance));
    SweepCallback callback(from.getOrigin(), to.getOrigin(), ignore, passThinnerThan);
    callback.m_collisionFilterGroup = kQuery;
    callback.m_collisionFilterMask = kStatic | kBody;
    world.convexSweepTest(&sphere, from, to, callback);
    if (!callback.hasHit() || !callback.hitCollider) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = callback.hitCollider;
    hit.point = fromBt(callback.m_hitPointWorld);
    hit.normal = fromBt(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

void PhysicsWorld::Impl::pointerPass(PhysicsWorld& self) {
    // Cleared first, so that a missing camera or a miss leaves no collider from the last pass.
    pointerOver.reset();
    Input* input = engine.system<Input>();
    Camera* camera = input ? Camera::main(engine) : nullptr;
    if (!camera) {
        return;
    }
    auto hit = self.raycastFromCamera(*camera, input->pointerPosition(), -1,
                                      pointerHitsTriggers ? TriggerQuery::Collide : TriggerQuery::Ignore);
    if (!hit) {
        return;
    }
    pointerOver = hit->collider;
    // The references are copied before any callback runs, since a callback may add or remove
    // components and upset the list being walked. One that is gone by its turn reads as null and
    // is skipped.
    std::vector<Ref<Component>> targets;
    for (const auto& component : hit->collider->object().components()) {
        targets.emplace_back(component.get());
    }
    for (auto& ref : targets) {
        if (Component* c = ref.get(); c && receives(*c)) {
            ComponentHooks::pointerOver(*c);
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, TriggerQuery triggers) {
    return impl_->raycast(origin, direction, maxDistance, triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, TriggerQuery triggers) {
    return impl_->raycast(ray.origin, ray.direction, maxDistance, triggers);
}

// A negative distance means as far as the camera's far plane. Zero is passed on and gives no hit.
std::optional<RaycastHit> PhysicsWorld::raycastFromCamera(const Camera& camera, Vec2 viewport, float maxDistance,
                                                          TriggerQuery triggers) {
    const Ray ray = camera.viewportPointToRay(viewport);
    return impl_->raycast(ray.origin, ray.direction, maxDistance < 0 ? camera.farClip : maxDistance, triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   const SceneObject* ignore, float passThinnerThan) {
    return impl_->sphereCast(origin, radius, direction, maxDistance, ignore, passThinnerThan);
}

// Gives the result of the last pointerPass and casts no ray itself.
Collider* PhysicsWorld::pointerOverCollider() const {
    return impl_->pointerOver.get();
}

// Takes effect with the next pointerPass; the remembered collider is not looked up again.
void PhysicsWorld::setPointerHitsTriggers(bool hits) {
    impl_->pointerHitsTriggers = hits;
}

} // namespace errands
