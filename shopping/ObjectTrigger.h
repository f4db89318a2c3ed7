#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace errands {

// A cupboard or fridge whose doors open for the mother.
// The doors stand open while the mother is in front of it (the animator bool "Open" on its own
// object); it also lowers the mother's pick and drop animation parameters for the scene.
class ObjectTrigger : public Component {
public:
    Ref<SceneObject> Doors; // the fixture's door part; the animator does the opening
    Ref<SceneObject> Player;

    // Lowers "Pick" on the mother's animator.
    void Release();
    // Lowers "Drop" on the mother's animator.
    void Drop();

    static void describe(TypeBuilder<ObjectTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

private:
    void setOpen(bool open);
};

} // namespace errands
