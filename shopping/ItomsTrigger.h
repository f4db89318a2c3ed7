#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

namespace errands {

// A market shelf's item, put in the trolley.
// It is taken only while the mother pushes the trolley: it binds the shared pick and drop buttons to
// itself, moves a carried copy into her hands, and after the drop shows the item in its place and fires TaskEnd.
// It keeps no state: what is carried is what hangs under the hands, and who acts is who the buttons call.
class ItomsTrigger : public Component {
public:
    // The shared HUD buttons; taken from GameManager when the scene starts.
    Ref<Button> PickBtn;
    Ref<Button> Dropbtn;
    SceneEvent TaskEnd;
    Ref<SceneObject> PlayerHands;
    Vec3 Pos;
    Vec3 Rot; // Euler degrees
    Vec3 Scale;
    // The marker over the item, with a BoxCollider and a ParticleEffect.
    Ref<SceneObject> partical;
    Ref<SceneObject> itom;
    Ref<SceneObject> realitom;
    Ref<SceneObject> Player;

    // The pushed trolley, as the items recognise it under the mother.
    static constexpr const char* kTrolleyName = "mesh_cart_01";

    void Pick();
    void Drop();

    static void describe(TypeBuilder<ItomsTrigger>& t);

protected:
    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

private:
    Task WaitPick();
    Task WaitDrop();
    bool volumeLive() const;
};

} // namespace errands
