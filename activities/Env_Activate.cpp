/*
 * Sets another object active from awake; nothing here switches it off again.
 */
#include "activities/Env_Activate.h"

#include "platform/core/SceneObject.h"

namespace errands {

void Env_Activate::awake() {
    Env->setActive(true);
}

void Env_Activate::describe(TypeBuilder<Env_Activate>& t) {
    t.field("Env", &Env_Activate::Env);
}

} // namespace errands
