/*
 * Registers the door's animator field, then the shared prop fields.
 */
#include "player/openclosesejail.h"

namespace errands {

void openclosesejail::describe(TypeBuilder<openclosesejail>& t) {
    t.field("openandclosejail", &openclosesejail::openandclosejail);
    describeShared(t);
}

} // namespace errands
