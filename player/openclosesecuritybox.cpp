/*
 * Registers the box's own animator field, then the fields tappable props share.
 */
#include "player/openclosesecuritybox.h"

namespace errands {

void openclosesecuritybox::describe(TypeBuilder<openclosesecuritybox>& t) {
    t.field("openandcloseSB", &openclosesecuritybox::openandcloseSB);
    describeShared(t);
}

} // namespace errands
