/*
 * Drives the shelf's controller as a player would: she walks into its volume, the category menu
 * opens, a category button opens a panel, and a book button places her, shows the book and leads
 * on to completion. bookShop() builds the scene as JSON, and the paths pressed and the names in
 * openPanels() must agree with it. The menu starts inactive, so startBooks() and walkUp() come
 * before the presses.
 */
#include "support/ShopScene.h"

#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "shopping/BooksController.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

using nlohmann::json;

constexpr int kBooks = 8;
// Each string is both a controller field and the name of the object that field points to, so the
// uneven spelling has to stay. The order must match the button operations in bookShop() and in the
// first test.
const char* const kCategories[] = {"ReligiousPanel", "SportsPanel", "Historypanel", "comicspanel"};

// The shelf's volume at z = 0 with the category menu, four category panels of two books each, the back button,
// the marker over the shelf, the bookcase's own collider off to the side, and the spot inside the turned shop
// (within the volume, so taking her there does not walk her out of it).
json bookShop() {
    json controller = {{"type", "BooksController"}, {"BooksPanel", "BooksUi/Menu"},
                       {"BackBtn", "BooksUi/Back"}, {"pickBtn", "BooksUi/PickBtn"},
                       {"Partical", "Marker"},      {"BooksShelf", "Bookcase"},
                       {"Pos", "Shop/Spot"}};
    json books = json::array();
    json bookRefs = json::array();
    for (int i = 0; i < kBooks; ++i) {
        books.push_back({{"name", "B" + std::to_string(i)}, {"active", false}});
        bookRefs.push_back("Books/B" + std::to_string(i));
    }
    controller["Books"] = bookRefs;
    json ui = json::array();
    json menu = {{"name", "Menu"}, {"active", false}, {"children", json::array()}};
    const char* ops[] = {"ReligiousPannel", "SportPannel", "HistoricalPanel", "ComPanel"};
    for (int c = 0; c < 4; ++c) {
        controller[kCategories[c]] = std::string("BooksUi/") + kCategories[c];
        menu["children"].push_back(button(ops[c], "Shelf", "BooksController", ops[c]));
        json panel = {{"name", kCategories[c]}, {"active", false}, {"children", json::array()}};
        // The index handed to Pick counts through all the books, not within a panel: c = 2 gives b
        // = 4 and 5, so Book5 sits in Historypanel.
        for (int b = 2 * c; b < 2 * c + 2; ++b) {
            panel["children"].push_back(button("Book" + std::to_string(b), "Shelf", "BooksController", "Pick", b));
        }
        ui.push_back(panel);
    }
    ui.push_back(menu);
    json back = {{"name", "Back"}, {"active", false}, {"components", {{{"type", "Button"}}}}};
    ui.push_back(back);
    ui.push_back({{"name", "PickBtn"}, {"components", {{{"type", "Button"}}}}});
    return json::array({
        triggerZone("Shelf", 0, 0, json::array({controller})),
        {{"name", "BooksUi"}, {"children", ui}},
        {{"name", "Books"}, {"children", books}},
        {{"name", "Marker"}, {"position", {0, 3, 0}}},
        {{"name", "Bookcase"},
         {"position", {8, 1, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {1, 2, 3}}}}}},
        {{"name", "Shop"},
         {"position", {30, 0, 30}},
         {"rotation", {0, 90, 0}},
         {"children", {{{"name", "Spot"}, {"position", {0.5, 0, 0.25}}, {"rotation", {0, 180, 0}}}}}},
    });
}

class BooksControllerTest : public ShopFixture {
protected:
    void startBooks() { startShop(bookShop()); }
    bool atShelf() { return active("BooksUi/Menu"); }
    void walkUp() {
        ASSERT_TRUE(walkUntil(1, [&] { return atShelf(); })) << "she never reached the shelf";
    }
    bool completed() { return active("Canvas/CompletePanel"); }
    // Names come out in the order of the list below, so expected values must keep it: menu,
    // categories, back button. Comparing the whole vector also proves that the other panels are
    // closed.
    std::vector<std::string> openPanels() {
        std::vector<std::string> out;
        for (const char* p : {"Menu", "ReligiousPanel", "SportsPanel", "Historypanel", "comicspanel", "Back"}) {
            if (active(std::string("BooksUi/") + p)) {
                out.push_back(p);
            }
        }
        return out;
    }
    using Panels = std::vector<std::string>;
};

TEST_F(BooksControllerTest, eachCategoryButtonOpensItsPanelWithTheBackButton) {
    startBooks();
    walkUp();
    const char* buttons[] = {"ReligiousPannel", "SportPannel", "HistoricalPanel", "ComPanel"};
    for (int c = 0; c < 4; ++c) {
        // The previous round closed the menu and left its panel open, so both are put back by
        // hand; a leftover panel could otherwise show up in openPanels().
        object("BooksUi/Menu").setActive(true);
        for (const char* p : kCategories) {
            object(std::string("BooksUi/") + p).setActive(false);
        }
        press(std::string("BooksUi/Menu/") + buttons[c]);
        EXPECT_EQ(openPanels(), (Panels{kCategories[c], "Back"})) << buttons[c];
    }
}

TEST_F(BooksControllerTest, pickingABookPlacesHerAtTheShelfAndCompletesTheActivity) {
    startBooks();
    walkUp();
    EXPECT_EQ(openPanels(), Panels{"Menu"});
    press("BooksUi/Menu/SportPannel");
    press("BooksUi/SportsPanel/Book3");

    EXPECT_TRUE(component<Animator>("Mother").getBool("Pick"));
    // The spot's local pose, copied as her local pose, wherever the shop stands.
    EXPECT_TRUE(nearlyEqual(mother().localPosition(), {0.5f, 0, 0.25f}, 1e-4f));
    EXPECT_TRUE(nearlyEqual(mother().localRotation(), Quat::fromEuler({0, 180, 0})));
    EXPECT_FALSE(active("Marker"));
    EXPECT_FALSE(component<BoxCollider>("Bookcase").enabled());
    EXPECT_TRUE(active("Books/B3"));
    for (int b : {0, 1, 2, 4, 5, 6, 7}) {
        EXPECT_FALSE(active("Books/B" + std::to_string(b))) << b;
    }

    // Counted from the press, the panels are open at 1.9 s and closed at 2.1 s, and completion is
    // absent at 5.9 s and there at 6.1 s: a 2 s wait followed by one of 4 s.
    seconds(1.9f);
    EXPECT_EQ(openPanels(), (Panels{"SportsPanel", "Back"}));
    seconds(0.2f);
    EXPECT_EQ(openPanels(), Panels{"Back"}) << "the panels close, the back button stays";
    seconds(3.8f);
    EXPECT_FALSE(completed());
    seconds(0.2f);
    EXPECT_TRUE(completed()) << "4 s after the panels closed";
    EXPECT_TRUE(component<Animator>("Mother").getBool("Pick")) << "never lowered here";
    // The character takes the placing: she stays there, standing on the floor.
    EXPECT_NEAR(mother().position().x, 0.5f, 0.01f);
    EXPECT_NEAR(mother().position().z, 0.25f, 0.01f);
}

TEST_F(BooksControllerTest, leavingTheShelfWithACategoryOpenStillLetsHerPickABook) {
    startBooks();
    walkUp();
    press("BooksUi/Menu/HistoricalPanel");
    // Walking out hides the back button but leaves the category panel open, which is why a book
    // can still be pressed.
    ASSERT_TRUE(walkUntil(-1, [&] { return !active("BooksUi/Back"); }));
    EXPECT_EQ(openPanels(), Panels{"Historypanel"});

    press("BooksUi/Historypanel/Book5");
    EXPECT_TRUE(active("Books/B5"));
    seconds(2.1f);
    // Empty here, unlike after a pick made at the shelf, because the back button was already
    // hidden when she left.
    EXPECT_TRUE(openPanels().empty());
    seconds(4.1f);
    EXPECT_TRUE(completed());
}

TEST_F(BooksControllerTest, aBookIndexOutsideTheBooksIsRefusedWithAnErrorAndChangesNothing) {
    startBooks();
    walkUp();
    press("BooksUi/Menu/ComPanel");
    const Vec3 standing = mother().position();
    auto& shelf = component<BooksController>("Shelf");
    // With eight books, 8 is the first index past the end and -1 the first below the start. Pick
    // is called directly, as the buttons carry 0 to 7.
    for (const std::int32_t bad : {kBooks, -1}) {
        log.clear();
        shelf.Pick(bad);
        ASSERT_EQ(errors().size(), 1u) << bad;
        EXPECT_NE(errors()[0].find("Pick(" + std::to_string(bad) + ")"), std::string::npos) << errors()[0];
    }
    EXPECT_FALSE(component<Animator>("Mother").getBool("Pick"));
    EXPECT_TRUE(nearlyEqual(mother().position(), standing, 1e-4f));
    EXPECT_TRUE(active("Marker"));
    EXPECT_TRUE(component<BoxCollider>("Bookcase").enabled());
    EXPECT_EQ(shelf.runningTaskCount("Wait"), 0u);
    // Longer than the 6 s a valid pick needs, so a completion started by mistake would have shown
    // by now.
    seconds(7);
    EXPECT_FALSE(completed());
    EXPECT_EQ(openPanels(), (Panels{"comicspanel", "Back"}));
}

} // namespace
} // namespace errands::testing
