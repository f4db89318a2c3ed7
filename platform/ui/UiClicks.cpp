/*
 * Announces a button's click, holding the button only while listeners run.
 */
#include "platform/ui/UiClicks.h"

#include "platform/ui/UiElements.h"

namespace errands {

void UiClicks::clicked(Button& button) {
    last_ = Ref<Button>(&button);
    buttonClicked.invoke();
    last_ = Ref<Button>();
}

} // namespace errands
