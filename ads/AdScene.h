#pragma once

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace errands {

// A button target for the standard ad.
class AdScene : public Component {
public:
    void ShowAd();
    static void describe(TypeBuilder<AdScene>& t);
};

} // namespace errands
