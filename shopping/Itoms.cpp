/*
 * Carries an object in two delayed moves. Pick and Drop each raise an animator bool at once and
 * start a task that acts two seconds later, when the clip has reached the hand. The pick task
 * hangs the object under the hands, and the drop task detaches it and gives it over to physics.
 */
#include "shopping/Itoms.h"
#include "platform/core/Log.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "shopping/ShoppingHelpers.h"

namespace errands {

namespace {
// The pick and drop clips reach the hand after this long.
constexpr float kClipReach = 2.0f;
} // namespace

void Itoms::Pick() {
    animatorOf(Player).setBool("Pick", true);
    startTask("WaitPick", WaitPick());
}

void Itoms::Drop() {
    animatorOf(Player).setBool("Drop", true);
    startTask("WaitDrop", WaitDrop());
}

Task Itoms::WaitPick() {
    co_await waitSeconds(kClipReach);
    itom->setParent(&*PlayerHands, true);
    // Set after the parenting, because Pos and Rot are meant relative to the hands.
    itom->setLocalPosition(Pos);
    itom->setLocalEulerAngles(Rot);
}

Task Itoms::WaitDrop() {
    co_await waitSeconds(kClipReach);
    itom->setParent(nullptr);
    auto* body = itom->getComponent<RigidBody>();
    if (!body) {
        throw MissingReference(inQuotes(itom->path()) + " has no RigidBody to fall with");
    }
    body->useGravity = true;
    body->isKinematic = false;
}

void Itoms::describe(TypeBuilder<Itoms>& t) {
    t.field("PlayerHands", &Itoms::PlayerHands)
        .field("Pos", &Itoms::Pos)
        .field("Rot", &Itoms::Rot)
        .field("itom", &Itoms::itom)
        .field("Player", &Itoms::Player)
        .op("Pick", &Itoms::Pick)
        .op("Drop", &Itoms::Drop);
}

} // namespace errands
