#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

#include <cstdint>

namespace errands {

// The shopping trolley: taking it, pushing it, leaving it.
// Its trigger volume offers the shared take button when the mother walks up, attaches the
// trolley to her in the pushing pose and offers the leave button; shows the shared drop button while she stands
// at the trolley with something in her hands. State is the trolley's parent, the buttons' visibility and, after a
// let-go, whether she still stands in the volume: the take button then waits until she has left it.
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
    // The trolley's own size (width, height, length about its origin on the floor): while pushed it stops at
    // shelves and walls as she does, instead of passing into them.
    Vec3 Size{0.7f, 1.0f, 1.0f};

    // Animator layer of the mother's pushing pose.
    static constexpr int kPushLayer = 1;

    void TrollyPicker();
    void TrollyLeave();

    static void describe(TypeBuilder<TrollyColliders>& t);

protected:
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

private:
    // While pushed the volume is hers and the engine does not count her inside it; letting go inside it brings a
    // fresh enter on the next frame. That enter is not a walk up.
    enum class LetGo {
        None,
        // Let go on frame letGoFrame_; the next frame's trigger pass tells whether she stands in the volume.
        Pending,
        // She let go inside the volume and has not left it since.
        Inside,
    };
    LetGo letGo_ = LetGo::None;
    std::uint64_t letGoFrame_ = 0;

    // Whether the pushed trolley now stands in something solid.
    bool meetsSomething() const;
    // Where she last stood with the trolley clear of everything; known once it has been clear since the take.
    bool clearKnown_ = false;
    Vec3 clearPosition_;
    Quat clearRotation_;
};

} // namespace errands
