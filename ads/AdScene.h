#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace errands {

// A button target that shows the standard ad.
class AdScene : public Component {
public:
    void ShowAd();
    static void describe(TypeBuilder<AdScene>& t);
};

} // namespace errands
