/*
 * Plays the purchase of a ball in the sports shop, from the mother's walk in to her walk to the
 * ATM, on a scene built as JSON. The scene names the objects that its components refer to by path;
 * the tests walk her in, press buttons, let seconds pass and read the outcome mostly from which
 * objects are active. The shop must be started first. Its ball panel appears only a second after
 * the entry, so a test has to wait that long or switch the panel on itself before pressing its
 * buttons.
 */
#include "support/ShopScene.h"

#include "flow/GameManager.h"
#include "platform/animation/Animator.h"
#include "player/CharacterSelection.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

// The position is the number given to Select(): 0 is the son without a ball, and ball 3 is
// kFigures[3], Rugby. On the display the same ball is kBalls[2], because that list has no entry
// for 0.
const char* const kFigures[] = {"NoBall", "Football", "Basketball", "Rugby", "Tennis"};
// The spelling differs from the figures' (FootBall here, Football there). Both are object names,
// and the paths in sportsShop() use each in its place.
const char* const kBalls[] = {"FootBall", "BasketBall", "RugbyBall", "TennisBall"}; // balls 1 to 4

// One SetActive action in the form the scene's event lists use.
json step(const std::string& target, bool on) {
    return {{"target", target}, {"op", "SetActive"}, {"arg", on}};
}

// The sports shop's zone at z = 0, whose entry hands the scene to the shop camera and the dancing boy; the son's
// figures (each holding its ball's animator, switched off); the balls on display; the two panels; the dance; and
// the ATM's zone at z = 6, off until the episode ends.
json sportsShop() {
    json figures = json::array();
    for (const char* f : kFigures) {
        // nlohmann's braces make an object when every element is a pair that starts with a string,
        // and an array otherwise. The extra pair around the component therefore makes a list of
        // one; dropping it would change the shape of the JSON.
        figures.push_back(
            {{"name", f},
             {"components",
              {{{"type", "Animator"}, {"enabled", false}, {"controller", {{"states", {{{"name", "Hold"}}}}}}}}}});
    }
    json display = json::array();
    for (const char* b : kBalls) {
        display.push_back({{"name", b}});
    }
    // Anim to Anim3 count from 0 while the balls count from 1, so Anim2 belongs to ball 3, Rugby.
    // NoBall's animator is not referred to. BoyDance and danceboy both point at DanceBoy.
    json selection = {{"type", "CharacterSelection"},
                      {"MomPlayer", "Mother"},
                      {"AtmTrigger", "ATM"},
                      {"PCam", "PCam"},
                      {"Cam", "Cam"},
                      {"BallColld", "Shop"},
                      {"AtmDialouge", "ShopUi/AtmDialogue"},
                      {"BallMsgPnal", "ShopUi/BallMsgPnal"},
                      {"ballPnal", "ShopUi/BallPnal"},
                      {"FootBall", "Display/FootBall"},
                      {"BasketBall", "Display/BasketBall"},
                      {"RugbyBall", "Display/RugbyBall"},
                      {"TennisBall", "Display/TennisBall"},
                      {"Anim", "Figures/Football"},
                      {"Anim1", "Figures/Basketball"},
                      {"Anim2", "Figures/Rugby"},
                      {"Anim3", "Figures/Tennis"},
                      {"BoyDance", "DanceBoy"},
                      {"danceboy", "DanceBoy"},
                      {"BuyButton", "ShopUi/BallPnal/Buy"}};
    json balls = json::array();
    for (int i = 1; i <= 4; ++i) {
        // The last argument is what the button passes on: Ball3 calls Select(3).
        balls.push_back(button("Ball" + std::to_string(i), "Figures", "CharacterSelection", "Select", i));
    }
    balls.push_back(button("Buy", "Figures", "CharacterSelection", "WaitMsgPnal"));
    // The entry actions switch the mother off, and that is what walkIn() waits for. They also swap
    // the cameras and hide the walking controls, all of which the way back has to undo.
    json purchase = {{"type", "BallPurchase"},
                     {"ballPnal", "ShopUi/BallPnal"},
                     {"childPostion", "DanceBoy"},
                     {"OnEnter",
                      {step("Mother", false), step("PCam", false), step("Canvas/Controls", false), step("Cam", true),
                       step("DanceBoy", true)}}};
    // Positions matter: aSelectionWithoutFiguresWarnsAndIgnoresEveryChoice edits element 1 as
    // Figures and its component 0 as the selection. Anything new belongs after it.
    return json::array({
        triggerZone("Shop", 0, 0, json::array({purchase})),
        {{"name", "Figures"}, {"components", {selection}}, {"children", figures}},
        {{"name", "Display"}, {"children", display}},
        {{"name", "PCam"}},
        {{"name", "Cam"}, {"active", false}},
        {{"name", "DanceBoy"},
         {"active", false},
         {"components",
          {{{"type", "Animator"},
            {"controller",
             {{"parameters", {{"Happy", false}}},
              {"states", {{{"name", "Idle"}}, {{"name", "Dance"}, {"duration", 1}, {"loop", true}}}},
              {"transitions", {{{"from", "Idle"}, {"to", "Dance"}, {"when", {{"Happy", true}}}}}}}}}}}},
        {{"name", "ShopUi"},
         {"components",
          {{{"type", "BallMsgPnalEvents"},
            {"MomPlayer", "Mother"},
            {"AtmTrigger", "ATM"},
            {"PCam", "PCam"},
            {"Cam", "Cam"},
            {"BallColld", "Shop"},
            {"danceboy", "DanceBoy"}}}},
         {"children",
          {{{"name", "BallPnal"}, {"active", false}, {"children", balls}},
           {{"name", "BallMsgPnal"},
            {"active", false},
            {"children",
             {button("Yes", "Figures", "CharacterSelection", "MsgPnal_Yes"),
              button("No", "Figures", "CharacterSelection", "MsgPnal_No")}}},
           {{"name", "AtmDialogue"}, {"active", false}},
           button("WatchDance", "ShopUi", "BallMsgPnalEvents", "buttonClickEvent")}}},
        {{"name", "ATMPanel"}, {"active", false}},
        {{"name", "PinEntry"}, {"components", {{{"type", "TextLabel"}}}}},
        [] {
            // A lambda, so that the finished zone can be switched off inside the list. All three
            // panel fields point at the one ATMPanel, which is enough to see that she arrived.
            json atm = triggerZone("ATM", 0, 6,
                                   json::array({{{"type", "ATMTrigger"},
                                                 {"ATMPanel", "ATMPanel"},
                                                 {"AmontPnal", "ATMPanel"},
                                                 {"WrongPasswordPnal", "ATMPanel"},
                                                 {"txt", "PinEntry"}}}));
            atm["active"] = false;
            return atm;
        }(),
    });
}

// Adds to the shop fixture the sports shop's scene and short ways to read the son's figures, the
// display and the animators.
class CharacterSelectionTest : public ShopFixture {
protected:
    void startSportsShop() { startShop(sportsShop()); }
    // The figures shown, by name.
    std::vector<std::string> figures() {
        // The result follows the order of kFigures, not the order in which figures were chosen, so
        // expected lists must be written that way too.
        std::vector<std::string> out;
        for (const char* f : kFigures) {
            if (active(std::string("Figures/") + f)) {
                out.push_back(f);
            }
        }
        return out;
    }
    std::vector<std::string> ballsOnDisplay() {
        // Follows the order of kBalls, as the expected lists do.
        std::vector<std::string> out;
        for (const char* b : kBalls) {
            if (active(std::string("Display/") + b)) {
                out.push_back(b);
            }
        }
        return out;
    }
    // Reads the animator's own switch, which is separate from the figure being shown: a hidden
    // figure can have its animator on.
    bool animatorOn(const char* figure) { return component<Animator>(std::string("Figures/") + figure).enabled(); }
    CharacterSelection& selection() { return component<CharacterSelection>("Figures"); }
    // Walks her into the shop; its entry actions take her out of the world.
    void walkIn() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(walkUntil(1, [&] { return !mother().activeSelf(); })) << "she never reached the shop";
    }
    using Names = std::vector<std::string>;
    // The full display in the order ballsOnDisplay() reports it. The comparison is by position, so
    // the two must stay in step.
    const Names allBalls{"FootBall", "BasketBall", "RugbyBall", "TennisBall"};
};

TEST_F(CharacterSelectionTest, buyingABallEndsWithTheSonDancingAndTheMotherSentToTheAtm) {
    startSportsShop();
    // The scene leaves all five figures on, so showing NoBall alone is the selection's work when
    // it starts.
    EXPECT_EQ(figures(), Names{"NoBall"});
    walkIn();
    EXPECT_TRUE(active("Cam"));
    EXPECT_TRUE(active("DanceBoy"));
    EXPECT_FALSE(active("Canvas/Controls"));
    EXPECT_FALSE(active("ShopUi/BallPnal"));
    seconds(1);
    EXPECT_TRUE(active("ShopUi/BallPnal")) << "a second after the entry";

    press("ShopUi/BallPnal/Ball1");
    EXPECT_EQ(figures(), Names{"Football"});
    // The ball in the son's hands leaves the display, and the other three stay.
    EXPECT_EQ(ballsOnDisplay(), (Names{"BasketBall", "RugbyBall", "TennisBall"}));
    EXPECT_TRUE(animatorOn("Football"));
    press("ShopUi/BallPnal/Buy");
    EXPECT_TRUE(active("ShopUi/BallMsgPnal"));
    EXPECT_FALSE(active("ShopUi/BallPnal"));

    press("ShopUi/BallMsgPnal/Yes");
    EXPECT_FALSE(active("ShopUi/BallMsgPnal"));
    EXPECT_TRUE(component<Animator>("DanceBoy").getBool("Happy"));
    // The checks sit on both sides of the 2 s mark: nothing has changed at 1.9 s, and everything
    // has at 2.1 s.
    seconds(1.9f);
    EXPECT_FALSE(active("Canvas/Controls"));
    EXPECT_FALSE(active("Mother"));
    seconds(0.2f);
    // Back to walking, 2 s after the confirmation.
    EXPECT_TRUE(active("Canvas/Controls"));
    EXPECT_TRUE(active("Mother"));
    EXPECT_TRUE(active("ATM"));
    EXPECT_TRUE(figures().empty()) << "no trace of the ball bought";
    EXPECT_FALSE(active("DanceBoy"));
    EXPECT_TRUE(active("PCam"));
    EXPECT_FALSE(active("Cam"));
    EXPECT_FALSE(active("Shop"));
    EXPECT_TRUE(active("ShopUi/AtmDialogue"));
    // The dialogue opened 2 s after Yes and stays for 4 s, so it ends at 6 s. This check is at 2.1
    // + 3.8 = 5.9 s, the next one at 6.1 s.
    seconds(3.8f);
    EXPECT_TRUE(active("ShopUi/AtmDialogue"));
    seconds(0.2f);
    EXPECT_FALSE(active("ShopUi/AtmDialogue")) << "the ATM dialogue 4 s more";

    // The ATM is now where she pays.
    EXPECT_TRUE(walkUntil(1, [&] { return active("ATMPanel"); }));
}

TEST_F(CharacterSelectionTest, selectGuardsItsIndexAndShowsOnlyTheLastChosenFigure) {
    startSportsShop();
    // Opens the panel directly, since the walk and the one second wait do not matter here.
    object("ShopUi/BallPnal").setActive(true);
    selection().Select(0);
    EXPECT_EQ(figures(), Names{"NoBall"}) << "Select(0) at the start does nothing";

    press("ShopUi/BallPnal/Ball2");
    press("ShopUi/BallPnal/Ball3");
    EXPECT_EQ(figures(), Names{"Rugby"});
    // Ball 3 was chosen straight after ball 2. Only the figures are exclusive: a new choice does
    // not put the earlier ball back.
    EXPECT_EQ(ballsOnDisplay(), (Names{"FootBall", "TennisBall"})) << "the basketball stays off the display";
    // Choosing switches an animator on and no later choice switches it off, so balls 2 and 3 both
    // have theirs running while only Rugby is shown.
    EXPECT_TRUE(animatorOn("Basketball"));
    EXPECT_TRUE(animatorOn("Rugby"));
    EXPECT_FALSE(animatorOn("Football"));

    // 3 is the current choice, -1 lies below the range, 5 is just past the last ball and 99 far
    // past it. None may change the figure or the stored index.
    for (const std::int32_t ignored : {3, -1, 5, 99}) {
        selection().Select(ignored);
        EXPECT_EQ(figures(), Names{"Rugby"}) << ignored;
        EXPECT_EQ(selection().selectedIndex(), 3) << ignored;
    }

    press("ShopUi/BallPnal/Buy");
    press("ShopUi/BallMsgPnal/No");
    // No does not return to the start: NoBall was shown then, and now no figure is.
    EXPECT_TRUE(figures().empty()) << "no figure after no, the first one included";
    EXPECT_EQ(ballsOnDisplay(), allBalls);
    EXPECT_TRUE(active("ShopUi/BallPnal"));
    EXPECT_FALSE(active("ShopUi/BallMsgPnal"));
    EXPECT_TRUE(animatorOn("Rugby")) << "an animator once on stays on";

    // The answer no put every ball back, so this choice takes only the tennis ball away, unlike
    // the earlier change from 2 to 3.
    press("ShopUi/BallPnal/Ball4");
    EXPECT_EQ(figures(), Names{"Tennis"});
    EXPECT_EQ(ballsOnDisplay(), (Names{"FootBall", "BasketBall", "RugbyBall"}));
}

TEST_F(CharacterSelectionTest, buyTakesClicksOnlyWhileABallIsChosen) {
    startSportsShop();
    object("ShopUi/BallPnal").setActive(true);
    // The button is read only after a frame has run with the panel open.
    frames(1);
    auto& buy = component<Button>("ShopUi/BallPnal/Buy");
    EXPECT_FALSE(buy.takesClicks()) << "nothing chosen yet";
    EXPECT_FALSE(buy.click());
    // Skips the button and its check, so the method itself has to refuse. Both panels stay as they
    // were.
    selection().WaitMsgPnal(); // called by other means, it still asks nothing
    EXPECT_FALSE(active("ShopUi/BallMsgPnal"));
    EXPECT_TRUE(active("ShopUi/BallPnal"));
    EXPECT_EQ(ballsOnDisplay(), allBalls);

    press("ShopUi/BallPnal/Ball1");
    EXPECT_TRUE(buy.takesClicks());
    press("ShopUi/BallPnal/Buy");
    ASSERT_TRUE(active("ShopUi/BallMsgPnal"));
    press("ShopUi/BallMsgPnal/No");
    EXPECT_EQ(ballsOnDisplay(), allBalls) << "the football is back on the display";
    // The refusal also clears the choice, so Buy is greyed until another ball is picked.
    EXPECT_FALSE(buy.interactable) << "put back: nothing chosen again";
}

TEST_F(CharacterSelectionTest, everyEntryRunsTheEntryActionsAndShowsThePanelAgain) {
    startSportsShop();
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // The first visit leaves the panel open. Closing it here lets the second visit show that
        // the wait of one second starts afresh.
        object("ShopUi/BallPnal").setActive(false);
        walkIn();
        EXPECT_TRUE(active("Cam"));
        // 0.9 s and then 1.1 s after the entry, on either side of the one second.
        seconds(0.9f);
        EXPECT_FALSE(active("ShopUi/BallPnal"));
        seconds(0.2f);
        EXPECT_TRUE(active("ShopUi/BallPnal"));
        // Back outside, as the scene would hand her back.
        mother().setPosition({0, 0, -6});
        // The entry actions switched her off, and she cannot walk in again until she is back on.
        mother().setActive(true);
        object("Cam").setActive(false);
        // Two frames pass with her outside the zone, so the next walk counts as a new entry.
        frames(2);
    }
}

TEST_F(CharacterSelectionTest, theLongWayBackFromTheDanceTakesFifteenSecondsAndDoesLess) {
    startSportsShop();
    walkIn();
    // Just past the second after which the ball panel opens, so Ball3 can be pressed.
    seconds(1.1f);
    press("ShopUi/BallPnal/Ball3");
    // This button calls BallMsgPnalEvents and not CharacterSelection, and no purchase was
    // confirmed. That is why the chosen figure is still there at the end.
    press("ShopUi/WatchDance");
    // The 15 s are bracketed like the shorter waits: nothing at 14.9 s, all of it at 15.1 s.
    seconds(14.9f);
    EXPECT_FALSE(active("Mother"));
    EXPECT_FALSE(active("ATM"));
    seconds(0.2f);
    EXPECT_TRUE(active("Mother"));
    EXPECT_TRUE(active("ATM"));
    EXPECT_FALSE(active("DanceBoy"));
    EXPECT_TRUE(active("PCam"));
    EXPECT_FALSE(active("Cam"));
    EXPECT_FALSE(active("Shop"));
    EXPECT_FALSE(active("Canvas/Controls")) << "no walking controls";
    EXPECT_FALSE(active("ShopUi/AtmDialogue")) << "no ATM dialogue";
    EXPECT_EQ(figures(), Names{"Rugby"}) << "the figures are not reset";
}

TEST_F(CharacterSelectionTest, aSelectionWithoutFiguresWarnsAndIgnoresEveryChoice) {
    json shop = sportsShop();
    // Element 1 is Figures. Without its children the selection has nothing to show.
    shop[1].erase("children");
    for (const char* anim : {"Anim", "Anim1", "Anim2", "Anim3"}) {
        // These four paths led to the children just removed. They are set to null so that the
        // scene does not refer to objects it no longer has.
        shop[1]["components"][0][anim] = nullptr;
    }
    startShop(shop);
    EXPECT_EQ(log.count(LogLevel::Warning,
                        "CharacterSelection on \"Figures\": no figures among its children, nothing to show"),
              1u);
    // The choice is in range, yet it must not take the football off the display, because no figure
    // could hold it.
    selection().Select(1);
    EXPECT_EQ(ballsOnDisplay(), allBalls);
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace errands::testing
