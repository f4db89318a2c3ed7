/*
 * Registers the slide's animator field, then the shared prop fields.
 */
#include "player/opencloseslide.h"

namespace errands {

void opencloseslide::describe(TypeBuilder<opencloseslide>& t) {
    t.field("openandcloseslide", &opencloseslide::openandcloseslide);
    describeShared(t);
}

} // namespace errands
