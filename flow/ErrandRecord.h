#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <string>

namespace errands {

// On the completion panel: whenever the panel is shown, the errand being played is recorded as finished in the
// preference store ("Finished<index>" = 1), for the level selection's marks (FinishedMarks).
class ErrandRecord : public Component {
public:
    static std::string keyOf(std::int32_t activity) { return "Finished" + std::to_string(activity); }
    static bool finished(std::int32_t activity);

    static void describe(TypeBuilder<ErrandRecord>&) {}

protected:
    void onEnable() override;
};

} // namespace errands
