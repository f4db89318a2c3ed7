#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>

namespace errands {

// The saved errand index, as the gameplay scene reads it.
// It reads the current activity index ("Activity") for the activity sequencer.
// The first live one registers; an instance from an earlier load counts as absent once that scene is gone.
class SaveManager : public Component {
public:
    static inline Ref<SaveManager> _Instance;
    static Ref<SaveManager> Instance() { return _Instance; }

    // Reads and writes the key "Activity" directly: the same value PlayerPrefsManager::ActivityPref sees.
    std::int32_t Activity() const;
    void Activity(std::int32_t value);

    // Nothing to prepare; the gameplay controller calls it when the scene starts.
    void Init() {}

    static void describe(TypeBuilder<SaveManager>& t);

protected:
    void awake() override;
};

} // namespace errands
