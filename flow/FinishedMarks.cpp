/*
 * Sets the marks once, at start; an errand finished after that does not change them until a new
 * start.
 */
#include "flow/FinishedMarks.h"

#include "flow/ErrandRecord.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace errands {

void FinishedMarks::start() {
    for (int i = 0; i < levels->childCount(); ++i) {
        SceneObject* card = levels->child(i);
        SceneObject* mark = nullptr;
        // Direct children only; the first one named "Done" is used.
        for (int c = 0; c < card->childCount() && !mark; ++c) {
            if (card->child(c)->name() == "Done") {
                mark = card->child(c);
            }
        }
        if (!mark) {
            Log::warning(identify() + ": the level card \"" + card->path() + "\" has no \"Done\" mark");
            // The card still uses up its index, so later cards keep matching their errands.
            continue;
        }
        mark->setActive(ErrandRecord::finished(i));
    }
}

void FinishedMarks::describe(TypeBuilder<FinishedMarks>& t) {
    t.field("levels", &FinishedMarks::levels);
}

} // namespace errands
