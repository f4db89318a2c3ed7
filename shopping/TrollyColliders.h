#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

namespace errands {

// The shopping trolley's trigger volume: offers the shared take button when the mother walks up, attaches the
// trolley to her in the pushing pose and offers the leave button; shows the shared drop button while she stands
// at the trolley with something in her hands. State is only the trolley's parent and the buttons' visibility.
class TrollyColliders : public Component {
public:
    SceneEvent OnPick;
    SceneEvent OnDrop;
    Ref<SceneObject> Player;
    Ref<SceneObject> bottle; // not read
    // The shared HUD buttons; taken from GameManager when the scene starts.
    Ref<Button> TrollyPickerBtn;
    Ref<Button> TrollyLeaveBtn;
    Ref<Button> DropBtn;
    // The trolley, attached under Parent (the mother) at Pos / Rot while pushed.
    Ref<SceneObject> Child;
    Ref<SceneObject> Parent;
    Vec3 Pos;
    Vec3 Rot; // Euler degrees
    // Whatever hangs under the hands counts as carried.
    Ref<SceneObject> PlayerHands;

    // Animator layer of the mother's pushing pose.
    static constexpr int kPushLayer = 1;

    void TrollyPicker();
    void TrollyLeave();

    static void describe(TypeBuilder<TrollyColliders>& t);

protected:
    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
};

} // namespace errands
