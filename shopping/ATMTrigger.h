#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "shopping/KeypadEntry.h"

#include <string>

namespace errands {

// The ATM's PIN screen.
// On the ATM's trigger volume: the mother walking up opens the PIN panel, the right PIN moves on
// to the amount panel a second later, any other entry shows the wrong-PIN panel.
class ATMTrigger : public KeypadEntry {
public:
    Ref<SceneObject> ATMPanel;
    Ref<SceneObject> AmontPnal;
    Ref<SceneObject> WrongPasswordPnal;
    // The PIN the machine accepts; whatever tells the player the PIN reads it from here.
    std::string Password = "8052";

    void EnterClick();
    void CancelButton();
    void Passwordpnal_Okbtn();

    static void describe(TypeBuilder<ATMTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
    // A PIN is a secret: the log shows one '*' per character.
    std::string logged() const override { return std::string(value.size(), '*'); }

private:
    Task ATM();
};

} // namespace errands
