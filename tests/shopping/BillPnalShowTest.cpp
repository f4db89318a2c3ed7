/*
 * Checks the bill panel at a checkout, where typed prices tick their lines and a pay button ends
 * the activity. startCheckout adds the panel and its digit pad to the gameplay scene, and type
 * clicks one key per frame, because the entry is compared with the prices in the frame after a
 * key. Results are read from the three toggles, the labels and the GameManager. Paying starts a
 * chain of waits that the last test follows frame by frame.
 */
#include "support/GameplayScene.h"

#include "flow/GameManager.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/input/Input.h"
#include "platform/ui/UiElements.h"
#include "shopping/BillPnalShow.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// The checkout's bill panel with its three lines, the entry and total labels, a digit pad and the pay button.
class BillPnalShowTest : public GameplayFixture {
protected:
    void startCheckout() {
        // Returns a list with a single call, the form in which a button's onClick is written here.
        // A null argument leaves the key out, as for the pay button.
        auto call = [](const std::string& op, json arg = nullptr) {
            json c = {{"target", "Bill"}, {"component", "BillPnalShow"}, {"op", op}};
            if (!arg.is_null()) {
                c["arg"] = std::move(arg);
            }
            return json::array({c});
        };
        json pad = json::array();
        for (char d = '0'; d <= '9'; ++d) {
            pad.push_back({{"name", std::string(1, d)},
                           {"components", {{{"type", "Button"}, {"onClick", call("Button", std::string(1, d))}}}}});
        }
        // BillPnal refers to the object that carries the component, so hiding the panel also
        // deactivates the component's own object. Total starts as "?" so that the sum must have
        // been written by the payment.
        json bill = {{"name", "Bill"},
                     {"components",
                      {{{"type", "BillPnalShow"},
                        {"Txt", "Bill/Entry"},
                        {"Txt1", "Bill/Total"},
                        {"istoggle1", "Bill/Line80"},
                        {"istoggle2", "Bill/Line65"},
                        {"istoggle3", "Bill/Line55"},
                        {"BillPnal", "Bill"}}}},
                     {"children",
                      {{{"name", "Entry"}, {"components", {{{"type", "TextLabel"}}}}},
                       {{"name", "Total"}, {"components", {{{"type", "TextLabel"}, {"text", "?"}}}}},
                       {{"name", "Line80"}, {"components", {{{"type", "Toggle"}}}}},
                       {{"name", "Line65"}, {"components", {{{"type", "Toggle"}}}}},
                       {{"name", "Line55"}, {"components", {{{"type", "Toggle"}}}}},
                       {{"name", "Pad"}, {"children", pad}},
                       {{"name", "Pay"}, {"components", {{{"type", "Button"}, {"onClick", call("ToggleCheck")}}}}}}}};
        json scene = gameplayScene();
        scene["objects"].push_back(bill);
        addScene("Game Play", scene.dump());
        setProgress(1, 1);
        startGameplay();
        ASSERT_TRUE(errors().empty()) << errors().front();
    }
    // One key press per frame, as a finger types.
    void type(const std::string& digits) {
        // The frame between keys matters: in "8065" the 80 is ticked and emptied before the 6
        // arrives, so the 65 starts from nothing.
        for (char d : digits) {
            ASSERT_TRUE(engine.ensureSystem<Input>().clickButton(std::string("Bill/Pad/") + d));
            frames(1);
        }
    }
    // Gives each line its price when ticked and a dash otherwise, so 80 and 65 without 55 read
    // "8065-".
    std::string ticked() {
        std::string s;
        for (const char* line : {"80", "65", "55"}) {
            s += component<Toggle>(std::string("Bill/Line") + line).isOn ? line : "-";
        }
        return s;
    }
    std::string entry() { return component<TextLabel>("Bill/Entry").text; }
};

TEST_F(BillPnalShowTest, typedPricesTickTheirLinesAndOtherEntriesAreDroppedAtThreeDigits) {
    struct Case {
        const char* keys;
        const char* ticked;
        const char* entry;
    };
    // In "12355" the entry 123 matches nothing and is dropped at its third digit, after which 55
    // ticks its line. In "0880" the 088 is dropped and the last 0 remains. A price typed twice, as
    // in "8080", leaves its line ticked.
    const Case cases[] = {
        {"8", "---", "8"},     {"80", "80--", ""},   {"8065", "8065-", ""},    {"12", "---", "12"},  {"123", "---", ""},
        {"12355", "--55", ""}, {"8080", "80--", ""}, {"655580", "806555", ""}, {"0880", "---", "0"}, {"6", "---", "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new scene for every row, since ticks would otherwise carry over.
        startCheckout();
        type(c.keys);
        EXPECT_EQ(ticked(), c.ticked);
        EXPECT_EQ(entry(), c.entry);
        EXPECT_EQ(component<BillPnalShow>("Bill").value, c.entry);
    }
}

TEST_F(BillPnalShowTest, eachKeyShowsAndLogsTheEntrySoFar) {
    startCheckout();
    type("1");
    // Clicked directly and not through type, which would run a frame before the label is read.
    ASSERT_TRUE(engine.ensureSystem<Input>().clickButton("Bill/Pad/2"));
    EXPECT_EQ(entry(), "12") << "at once, before the frame's checks";
    EXPECT_GE(log.count(LogLevel::Log, "12"), 1u);
    EXPECT_GE(log.count(LogLevel::Log, "1"), 2u) << "the key and the frame after it";
}

TEST_F(BillPnalShowTest, payingTicksEveryLineShowsTheTotalAndCompletesTheActivityAfterThreePlusOneSeconds) {
    startCheckout();
    // An unfinished entry, to show that paying does not depend on it.
    type("6");
    ASSERT_TRUE(engine.ensureSystem<Input>().clickButton("Bill/Pay"));
    EXPECT_EQ(ticked(), "806555") << "whatever was entered before";
    // 80 + 65 + 55.
    EXPECT_EQ(component<TextLabel>("Bill/Total").text, "200");
    // At 60 frames a second, the 180th frame ends the three seconds, so the panel must still be
    // open after 179.
    frames(179);
    EXPECT_TRUE(object("Bill").activeSelf());
    EXPECT_EQ(GameManager::instance->runningTaskCount("Complete"), 0u);
    frames(1);
    EXPECT_FALSE(object("Bill").activeSelf());
    // The last second belongs to a task of the GameManager, so it runs on although the bill's
    // object is now inactive.
    EXPECT_EQ(GameManager::instance->runningTaskCount("Complete"), 1u);
    // The same pattern for the final second: nothing after 59 frames, the completion panel on the
    // 60th.
    frames(59);
    EXPECT_FALSE(object("Canvas/CompletePanel").activeSelf());
    frames(1);
    EXPECT_TRUE(object("Canvas/CompletePanel").activeSelf());
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 2);
    // Ticked lines stay ticked.
    EXPECT_EQ(ticked(), "806555");
}

} // namespace
} // namespace errands::testing
