#include "platform/physics/PhysicsWorldImpl.h"

// Queries: rays, and which collider the pointer is over.

namespace errands {

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                      TriggerQuery triggers) {
    flush();
    const Vec3 dir = direction.normalized();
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
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return hit;
}

void PhysicsWorld::Impl::pointerPass(PhysicsWorld& self) {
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

std::optional<RaycastHit> PhysicsWorld::raycastFromCamera(const Camera& camera, Vec2 viewport, float maxDistance,
                                                          TriggerQuery triggers) {
    const Ray ray = camera.viewportPointToRay(viewport);
    return impl_->raycast(ray.origin, ray.direction, maxDistance < 0 ? camera.farClip : maxDistance, triggers);
}

Collider* PhysicsWorld::pointerOverCollider() const {
    return impl_->pointerOver.get();
}

void PhysicsWorld::setPointerHitsTriggers(bool hits) {
    impl_->pointerHitsTriggers = hits;
}

} // namespace errands
