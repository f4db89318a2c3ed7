#pragma once

#include "player/TappableProp.h"

namespace errands {

// The slide: opens with "OpeningS" and closes with "ClosingS" on a tap from nearby.
class opencloseslide : public TappableProp {
public:
    Ref<Animator> openandcloseslide;

    opencloseslide() : TappableProp("OpeningS", "ClosingS") {}
    static void describe(TypeBuilder<opencloseslide>& t);

protected:
    Ref<Animator>& propAnimator() override { return openandcloseslide; }
};

} // namespace errands
