/*
 * Plays a cash withdrawal through its two stages: the PIN stage, run by ATMTrigger on a trigger
 * volume, and the amount stage, run by Amount_ATMPnal on the screen object. The two hand over by
 * showing and hiding shared panels, with a wait of a second after an accepted entry. The helper
 * atm builds both, keypad gives each stage its own keys and entry label, and the fixture types on
 * them and reports the visible panels through screen. Tests move the player with walkUp or
 * teleport, then press keys and let time pass to reach the next panel.
 */
#include "support/ShopScene.h"

#include "activities/Dialogue.h"
#include "flow/GameManager.h"
#include "shopping/ATMTrigger.h"
#include "shopping/Amount_ATMPnal.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// Digit keys 0 to 9, enter, clear and cancel of one keypad, and the label that shows its entry.
json keypad(const std::string& target, const std::string& component) {
    json keys = json::array();
    for (int d = 0; d <= 9; ++d) {
        // The digit is passed as text, so a leading zero stays part of the entry.
        keys.push_back(button("K" + std::to_string(d), target, component, "Button", std::to_string(d)));
    }
    keys.push_back(button("Enter", target, component, "EnterClick"));
    keys.push_back(button("Clear", target, component, "ClearButton"));
    keys.push_back(button("Cancel", target, component, "CancelButton"));
    keys.push_back({{"name", "Entry"}, {"components", {{{"type", "TextLabel"}}}}});
    return keys;
}

// The ATM at z = 0: its trigger volume runs the PIN stage, the screen object "AtmUi" the amount stage.
json atm(const json& pinSetting = nullptr) {
    json trigger = {{"type", "ATMTrigger"},
                    {"ATMPanel", "AtmUi/ATMPanel"},
                    {"AmontPnal", "AtmUi/AmontPnal"},
                    {"WrongPasswordPnal", "AtmUi/WrongPasswordPnal"},
                    {"txt", "AtmUi/ATMPanel/Entry"}};
    // Null leaves the field out, and the component then keeps its default PIN.
    if (!pinSetting.is_null()) {
        trigger["Password"] = pinSetting;
    }
    // The screen object stays active while its five panels start hidden, so the amount component
    // does not depend on a panel being open. Both components refer to ATMPanel and AmontPnal, but
    // each writes to a different Entry label.
    json ui = {{"name", "AtmUi"},
               {"components",
                {{{"type", "Amount_ATMPnal"},
                  {"ATMPanel", "AtmUi/ATMPanel"},
                  {"AmontPnal", "AtmUi/AmontPnal"},
                  {"WrongAmountPnal", "AtmUi/WrongAmountPnal"},
                  {"TransationCompletePnal", "AtmUi/TransationCompletePnal"},
                  {"txt", "AtmUi/AmontPnal/Entry"}}}},
               {"children",
                {{{"name", "ATMPanel"}, {"active", false}, {"children", keypad("ATM", "ATMTrigger")}},
                 {{"name", "WrongPasswordPnal"},
                  {"active", false},
                  {"children", {button("Ok", "ATM", "ATMTrigger", "Passwordpnal_Okbtn")}}},
                 {{"name", "AmontPnal"}, {"active", false}, {"children", keypad("AtmUi", "Amount_ATMPnal")}},
                 {{"name", "WrongAmountPnal"},
                  {"active", false},
                  {"children", {button("Ok", "AtmUi", "Amount_ATMPnal", "WrongAmountpnl_OkButton")}}},
                 {{"name", "TransationCompletePnal"},
                  {"active", false},
                  {"children", {button("Ok", "AtmUi", "Amount_ATMPnal", "TransaionCompltPnl_OKBtn")}}}}}};
    return json::array({triggerZone("ATM", 0, 0, json::array({trigger})), ui});
}

class ATMTriggerTest : public ShopFixture {
protected:
    // Extra objects are appended after the machine and its screen. A PIN can be given to replace
    // the default.
    void startAtm(json extra = json::array(), const json& pinSetting = nullptr) {
        json objects = atm(pinSetting);
        for (auto& o : extra) {
            objects.push_back(o);
        }
        startShop(objects);
    }
    // The screens the player sees, by panel name.
    std::string screen() {
        // Joins the names of the open panels in the fixed order of the list, so an overlap shows
        // up as "ATMPanel AmontPnal" and no panel at all as an empty string.
        std::string shown;
        for (const char* panel :
             {"ATMPanel", "WrongPasswordPnal", "AmontPnal", "WrongAmountPnal", "TransationCompletePnal"}) {
            if (active(std::string("AtmUi/") + panel)) {
                shown += shown.empty() ? panel : std::string(" ") + panel;
            }
        }
        return shown;
    }
    // Presses one key per character: "5" on AmontPnal becomes AtmUi/AmontPnal/K5. Only digits have
    // such a key.
    void type(const std::string& panel, const std::string& keys) {
        for (char k : keys) {
            press("AtmUi/" + panel + "/K" + std::string(1, k));
        }
    }
    // Judged by the PIN panel, so it stands for her arrival only until the PIN has been accepted
    // and the panel has closed.
    bool insideAtm() { return active("AtmUi/ATMPanel"); }
    void walkUp() {
        ASSERT_TRUE(walkUntil(1, [&] { return insideAtm(); })) << "she never reached the ATM";
    }
    // Straight to the amount panel with the right PIN.
    void passPin() {
        teleport({0, 0, 0});
        type("ATMPanel", "8052");
        press("AtmUi/ATMPanel/Enter");
        seconds(1.1f);
        ASSERT_EQ(screen(), "AmontPnal");
    }
    std::string pinEntry() { return label("AtmUi/ATMPanel/Entry"); }
    std::string amountEntry() { return label("AtmUi/AmontPnal/Entry"); }
    bool completed() { return active("Canvas/CompletePanel"); }
};

TEST_F(ATMTriggerTest, drawingCashFromWalkingUpToTheCompletionPanel) {
    startAtm();
    EXPECT_EQ(screen(), "");
    walkUp();
    EXPECT_EQ(screen(), "ATMPanel");

    type("ATMPanel", "8052");
    EXPECT_EQ(pinEntry(), "8052");
    press("AtmUi/ATMPanel/Enter");
    // 0.9 s and then 0.2 s put one check on each side of the one-second wait.
    seconds(0.9f);
    EXPECT_EQ(screen(), "ATMPanel") << "a second passes before the amount panel";
    seconds(0.2f);
    EXPECT_EQ(screen(), "AmontPnal");
    EXPECT_EQ(pinEntry(), "8052") << "the PIN entry stays as typed";

    type("AmontPnal", "1000");
    press("AtmUi/AmontPnal/Enter");
    seconds(1.1f);
    EXPECT_EQ(screen(), "TransationCompletePnal");

    press("AtmUi/TransationCompletePnal/Ok");
    EXPECT_EQ(screen(), "");
    // The checks fall at 2.9, 3.1, 3.9 and 4.1 s after OK, on both sides of the task's start at 3
    // s and of the panel at 4 s.
    seconds(2.9f);
    EXPECT_EQ(GameManager::instance->runningTaskCount("Complete"), 0u);
    seconds(0.2f);
    EXPECT_EQ(GameManager::instance->runningTaskCount("Complete"), 1u) << "LevelComplete 3 s after OK";
    seconds(0.8f);
    EXPECT_FALSE(completed());
    seconds(0.2f);
    EXPECT_TRUE(completed()) << "the completion panel 1 s after that";

    // The PIN is a secret in the log; the amount is not.
    for (const auto& line : log.texts(LogLevel::Log)) {
        EXPECT_EQ(line.find("8052"), std::string::npos) << line;
    }
    // The PIN is logged as one star per digit, so the four stars show that the entry was logged in
    // masked form and not merely left out.
    EXPECT_GT(log.count(LogLevel::Log, "****"), 0u);
    EXPECT_GT(log.count(LogLevel::Log, "1000"), 0u);

    // The machine serves her again.
    ASSERT_TRUE(walkUntil(-1, [&] { return !insideAtm(); }));
    walkUp();
    EXPECT_EQ(screen(), "ATMPanel");
}

TEST_F(ATMTriggerTest, aFifthCharacterEmptiesEitherEntryOnTheNextFrame) {
    startAtm();
    teleport({0, 0, 0});
    type("ATMPanel", "12345");
    // The entry is dropped by the frame after the fifth key, not by the key itself.
    frames(1);
    EXPECT_EQ(pinEntry(), "");
    EXPECT_EQ(component<ATMTrigger>("ATM").value, "");
    // Five stars show that the fifth character was taken into the entry before the whole was
    // dropped.
    EXPECT_TRUE(log.contains(LogLevel::Log, "*****"));

    passPin();
    // The first four characters are an allowed amount, but without Enter they count for nothing
    // and go with the rest.
    type("AmontPnal", "10000");
    frames(1);
    EXPECT_EQ(amountEntry(), "");
    EXPECT_EQ(component<Amount_ATMPnal>("AtmUi").value, "");
    type("AmontPnal", "500");
    EXPECT_EQ(amountEntry(), "500") << "typing starts over";
}

TEST_F(ATMTriggerTest, onlyTheFourAmountsAsExactStringsAreAllowed) {
    startAtm();
    passPin();
    struct Case {
        const char* typed;
        bool allowed;
    };
    // "0500" equals 500 as a number but not as text, so it is refused. No row is longer than four
    // characters, which keeps the rule about a fifth one out of this test.
    const Case cases[] = {{"500", true}, {"1000", true},  {"1500", true},  {"2000", true}, {"0500", false},
                          {"50", false}, {"5000", false}, {"1001", false}, {"", false}};
    for (const auto& c : cases) {
        // A refused entry stays on the label, so without Clear the next amount would be appended
        // to it.
        press("AtmUi/AmontPnal/Clear");
        type("AmontPnal", c.typed);
        press("AtmUi/AmontPnal/Enter");
        if (c.allowed) {
            EXPECT_EQ(screen(), "AmontPnal") << c.typed;
            seconds(1.1f);
            EXPECT_EQ(screen(), "TransationCompletePnal") << c.typed;
            // The panels are switched back by hand because OK would start the completion of the
            // level and end the loop's stay on the amount panel.
            object("AtmUi/TransationCompletePnal").setActive(false);
            object("AtmUi/AmontPnal").setActive(true);
        } else {
            EXPECT_EQ(screen(), "WrongAmountPnal") << c.typed;
            // Waits past the second after which an accepted amount moves on, to show that a
            // refusal never does.
            seconds(1.1f);
            EXPECT_EQ(screen(), "WrongAmountPnal") << c.typed;
            press("AtmUi/WrongAmountPnal/Ok");
            EXPECT_EQ(screen(), "AmontPnal") << c.typed;
            EXPECT_EQ(amountEntry(), c.typed) << "the refused entry stays as typed";
        }
    }
}

TEST_F(ATMTriggerTest, aWrongPinIsKeptAfterOkUntilAFifthCharacterDiscardsIt) {
    startAtm();
    walkUp();
    type("ATMPanel", "123");
    press("AtmUi/ATMPanel/Enter");
    // A refusal shows at once, without the wait that follows the right PIN.
    EXPECT_EQ(screen(), "WrongPasswordPnal");
    press("AtmUi/WrongPasswordPnal/Ok");
    EXPECT_EQ(screen(), "ATMPanel");
    EXPECT_EQ(pinEntry(), "123");

    type("ATMPanel", "4");
    EXPECT_EQ(pinEntry(), "1234") << "appended to the kept entry";
    press("AtmUi/ATMPanel/Enter");
    EXPECT_EQ(screen(), "WrongPasswordPnal");
    press("AtmUi/WrongPasswordPnal/Ok");
    // The kept "1234" becomes "12345", which is the fifth character that discards it.
    type("ATMPanel", "5");
    frames(1);
    EXPECT_EQ(pinEntry(), "");

    // No lock-out: the right PIN still works, and cancel on the PIN panel only empties the entry.
    type("ATMPanel", "80");
    press("AtmUi/ATMPanel/Cancel");
    EXPECT_EQ(pinEntry(), "");
    EXPECT_EQ(screen(), "ATMPanel");
    type("ATMPanel", "8052");
    press("AtmUi/ATMPanel/Enter");
    seconds(1.1f);
    EXPECT_EQ(screen(), "AmontPnal");
}

TEST_F(ATMTriggerTest, cancelOnTheAmountPanelGoesBackToThePinPanelWithThePinStillEntered) {
    startAtm();
    passPin();
    type("AmontPnal", "15");
    press("AtmUi/AmontPnal/Cancel");
    EXPECT_EQ(amountEntry(), "");
    EXPECT_EQ(screen(), "AmontPnal");
    // Cancel empties the entry at once but takes a second to change the panel.
    seconds(1.1f);
    EXPECT_EQ(screen(), "ATMPanel");
    EXPECT_EQ(pinEntry(), "8052");

    // No digits are typed here: the PIN kept from before is checked again.
    press("AtmUi/ATMPanel/Enter");
    seconds(1.1f);
    EXPECT_EQ(screen(), "AmontPnal") << "enter alone moves on again";
}

TEST_F(ATMTriggerTest, leavingDuringTheWaitAfterTheRightPinStillOpensTheAmountPanel) {
    startAtm();
    walkUp();
    type("ATMPanel", "8052");
    press("AtmUi/ATMPanel/Enter");
    // Ten frames are well within the second, so she leaves while the wait is still running.
    frames(10);
    teleport({0, 0, -10});
    // Leaving has closed the PIN panel, and the amount panel is not due yet.
    EXPECT_EQ(screen(), "");
    seconds(1);
    EXPECT_EQ(screen(), "AmontPnal");

    // Leaving closes only the PIN panel.
    teleport({0, 0, 0});
    // Coming back opens the PIN panel without closing the amount panel, so both show.
    EXPECT_EQ(screen(), "ATMPanel AmontPnal");
    teleport({0, 0, -10});
    EXPECT_EQ(screen(), "AmontPnal");
}

TEST_F(ATMTriggerTest, passersByAndCarsDoNotOpenThePinPanel) {
    // The last visitor differs from the player's tag only in its small first letter, so the
    // comparison of tags must respect case.
    startAtm(json::array({passerBy("Kid", "Children"), passerBy("Van", "car"), passerBy("Stranger", "Untagged"),
                          passerBy("Lower", "player")}));
    for (const char* visitor : {"Kid", "Van", "Stranger", "Lower"}) {
        object(visitor).setPosition({0, 1, 0});
        // Two frames give the volume time to notice the visitor. Each one is then moved far away
        // so that the next is tested alone.
        frames(2);
        EXPECT_EQ(screen(), "") << visitor;
        object(visitor).setPosition({0, 1, -100});
        frames(2);
    }
}

TEST_F(ATMTriggerTest, theHintTellsThePinTheMachineIsSetTo) {
    // The hint takes the PIN from the machine it refers to and puts it in place of {PIN}, both on
    // the label and in the Dialogue line. The line's object is inactive, so the text must reach it
    // before it is ever shown.
    const json hint = {{"name", "Hint"},
                       {"components",
                        {{{"type", "ATMPinHint"},
                          {"ATM", "ATM"},
                          {"Text", "Your card's PIN is {PIN}."},
                          {"Label", "Hint/Note"},
                          {"Line", "Hint/Step"}}}},
                       {"children",
                        {{{"name", "Note"}, {"components", {{{"type", "TextLabel"}}}}},
                         {{"name", "Step"}, {"active", false}, {"components", {{{"type", "Dialogue"}}}}}}}};
    startAtm(json::array({hint}), "4711");
    EXPECT_EQ(label("Hint/Note"), "Your card's PIN is 4711.");
    EXPECT_EQ(component<Dialogue>("Hint/Step")._Dialogue, "Your card's PIN is 4711.");

    teleport({0, 0, 0});
    type("ATMPanel", "8052");
    press("AtmUi/ATMPanel/Enter");
    EXPECT_EQ(screen(), "WrongPasswordPnal") << "the default no longer opens this machine";
    press("AtmUi/WrongPasswordPnal/Ok");
    // The refused PIN is still in the entry, and the new digits would be appended to it.
    press("AtmUi/ATMPanel/Clear");
    type("ATMPanel", "4711");
    press("AtmUi/ATMPanel/Enter");
    seconds(1.1f);
    EXPECT_EQ(screen(), "AmontPnal");
}

} // namespace
} // namespace errands::testing
