/*
 * The pad's keys edit value, and update copies it into the label each frame, then compares the
 * label with the three prices. A match ticks that line and empties the entry, so the next price
 * starts from nothing. Paying does not go through the entry: it ticks the lines, writes the total
 * and starts the task that ends the activity after a pause.
 */
#include "shopping/BillPnalShow.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace errands {

namespace {
constexpr float kPaying = 3.0f;
constexpr float kCompletionDelay = 1.0f;
constexpr std::size_t kLongestPrice = 2;
} // namespace

void BillPnalShow::Button(std::string Digit) {
    value += Digit;
    Txt->text = value;
    Log::info(value);
}

void BillPnalShow::BackButton() {
    if (!value.empty()) {
        value.pop_back();
    }
    Txt->text = value;
}

// Both must go: if value stayed, the next update would copy it back into the label and match it
// again.
void BillPnalShow::clearEntry() {
    Txt->text.clear();
    value.clear();
}

void BillPnalShow::tickIfEntered(const char* price, Toggle& line) {
    if (Txt->text == price) {
        line.setIsOn(true);
        clearEntry();
    }
}

// Each check reads the label as the one before left it, so after a match the rest see an empty entry.
void BillPnalShow::update() {
    Txt->text = value;
    Log::info(value);
    tickIfEntered(kPrice1, *istoggle1);
    tickIfEntered(kPrice2, *istoggle2);
    tickIfEntered(kPrice3, *istoggle3);
    // A wrong price is dropped once it cannot be one any more.
    if (Txt->text.size() > kLongestPrice) {
        // 70 matches no line and stands; a third digit makes it 705, and the whole entry goes,
        // that digit included.
        clearEntry();
    }
}

void BillPnalShow::ToggleCheck() {
    istoggle3->setIsOn(true);
    istoggle1->setIsOn(true);
    istoggle2->setIsOn(true);
    // The total is a constant, 80 + 65 + 55 = 200, so changing a price means changing it too.
    Txt1->text = kTotal;
    startTask("PayBill", PayBill());
}

Task BillPnalShow::PayBill() {
    co_await waitSeconds(kPaying);
    GameManager::instance->LevelComplete(kCompletionDelay);
    BillPnal->setActive(false);
}

void BillPnalShow::describe(TypeBuilder<BillPnalShow>& t) {
    t.field("value", &BillPnalShow::value)
        .field("Txt", &BillPnalShow::Txt)
        .field("Txt1", &BillPnalShow::Txt1)
        .field("istoggle1", &BillPnalShow::istoggle1)
        .field("istoggle2", &BillPnalShow::istoggle2)
        .field("istoggle3", &BillPnalShow::istoggle3)
        .field("BillPnal", &BillPnalShow::BillPnal)
        .field("alertText", &BillPnalShow::alertText)
        .field("Msg", &BillPnalShow::Msg)
        .field("Text", &BillPnalShow::Text)
        .op("Button", &BillPnalShow::Button)
        .op("ToggleCheck", &BillPnalShow::ToggleCheck)
        .op("BackButton", &BillPnalShow::BackButton);
}

} // namespace errands
