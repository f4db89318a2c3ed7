#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

namespace errands {

// A pick that swaps a shown thing for a hidden one (the handbag).
// The pick swaps two objects (one shown, one hidden) and raises the mother's pick animation; its own pick
// button is offered while she stands in the trigger volume (the scene binds the button to Pick).
class BottlePickerTrigger : public Component {
public:
    Ref<SceneObject> PickObj;
    Ref<SceneObject> DropObject;
    Ref<Button> PickButton;
    Ref<SceneObject> Player;

    void Pick();
    // Lowers "Pick".
    void Release();

    static void describe(TypeBuilder<BottlePickerTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
};

} // namespace errands
