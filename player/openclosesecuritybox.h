#pragma once

#include "player/TappableProp.h"

namespace errands {

// The security box: opens with "Opening" and closes with "Closing" on a tap from nearby.
class openclosesecuritybox : public TappableProp {
public:
    Ref<Animator> openandcloseSB;

    openclosesecuritybox() : TappableProp("Opening", "Closing") {}
    static void describe(TypeBuilder<openclosesecuritybox>& t);

protected:
    Ref<Animator>& propAnimator() override { return openandcloseSB; }
};

} // namespace errands
