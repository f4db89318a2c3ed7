#pragma once

#include "player/TappableProp.h"

namespace errands {

// The jail door: opens with "Openingjail" and closes with "Closingjail" on a tap from nearby.
class openclosesejail : public TappableProp {
public:
    Ref<Animator> openandclosejail;

    openclosesejail() : TappableProp("Openingjail", "Closingjail") {}
    static void describe(TypeBuilder<openclosesejail>& t);

protected:
    Ref<Animator>& propAnimator() override { return openandclosejail; }
};

} // namespace errands
