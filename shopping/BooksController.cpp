/*
 * Leads from the bookshelf to a finished level. The trigger opens the category list, a category
 * button swaps the list for its own panel, and Pick places the mother, shows the chosen book and
 * starts the task that closes the panels and completes the level. The category buttons share one
 * helper and differ only in the panel they pass. GameManager's instance supplies the player and
 * takes the completion, so it must exist before a pick.
 */
#include "shopping/BooksController.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "shopping/ShoppingHelpers.h"

#include <string>

namespace errands {

void BooksController::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) {
        BooksPanel->setActive(true);
    }
}

void BooksController::onTriggerLeave(Collider& other) {
    // An open category panel stays: a book can still be picked from it.
    if (other.object().compareTag("Player")) {
        BooksPanel->setActive(false);
        BackBtn->object().setActive(false);
    }
}

// Hides the list but leaves the other category panels as they are.
void BooksController::openCategory(SceneObject& panel) {
    panel.setActive(true);
    BackBtn->object().setActive(true);
    BooksPanel->setActive(false);
}

void BooksController::ReligiousPannel() {
    openCategory(*ReligiousPanel);
}

void BooksController::SportPannel() {
    openCategory(*SportsPanel);
}

void BooksController::HistoricalPanel() {
    openCategory(*Historypanel);
}

void BooksController::ComPanel() {
    openCategory(*comicspanel);
}

void BooksController::Pick(std::int32_t P) {
    // The sign is tested before the cast, as -1 would turn into a huge unsigned index. With four
    // books, 0 to 3 pass and 4 is logged and refused before anything has changed.
    if (P < 0 || static_cast<std::size_t>(P) >= Books.size()) {
        Log::error(identify() + ": Pick(" + std::to_string(P) + "): no such book, there are " +
                   std::to_string(Books.size()) + " books");
        return;
    }
    const Ref<SceneObject>& player = GameManager::instance->Player;
    animatorOf(player).setBool("Pick", true);
    SceneObject& mother = *player;
    // Local values are copied, so the mother stands exactly at Pos in the world only if both share
    // the same parent space.
    mother.setLocalPosition(Pos->localPosition());
    mother.setLocalRotation(Pos->localRotation());
    Partical->setActive(false);
    auto* shelf = BooksShelf->getComponent<BoxCollider>();
    if (!shelf) {
        // A shelf without a BoxCollider ends the pick here, before the book is shown or the
        // closing task starts.
        throw MissingReference("the shelf " + inQuotes(BooksShelf->path()) + " has no BoxCollider");
    }
    shelf->setEnabled(false);
    Books[static_cast<std::size_t>(P)]->setActive(true);
    startTask("Wait", Wait());
}

Task BooksController::Wait() {
    co_await waitSeconds(kCloseDelay);
    // The back button is left as it is.
    BooksPanel->setActive(false);
    // Which category was open is not recorded, so all four panels are closed.
    ReligiousPanel->setActive(false);
    Historypanel->setActive(false);
    SportsPanel->setActive(false);
    comicspanel->setActive(false);
    GameManager::instance->LevelComplete(kCompleteDelay);
}

void BooksController::describe(TypeBuilder<BooksController>& t) {
    t.field("BooksPanel", &BooksController::BooksPanel)
        .field("ReligiousPanel", &BooksController::ReligiousPanel)
        .field("SportsPanel", &BooksController::SportsPanel)
        .field("Historypanel", &BooksController::Historypanel)
        .field("comicspanel", &BooksController::comicspanel)
        .field("BackBtn", &BooksController::BackBtn)
        .field("pickBtn", &BooksController::pickBtn)
        .field("Books", &BooksController::Books)
        .field("Partical", &BooksController::Partical)
        .field("BooksShelf", &BooksController::BooksShelf)
        .field("Pos", &BooksController::Pos)
        .op("ReligiousPannel", &BooksController::ReligiousPannel)
        .op("SportPannel", &BooksController::SportPannel)
        .op("HistoricalPanel", &BooksController::HistoricalPanel)
        .op("ComPanel", &BooksController::ComPanel)
        .op("Pick", &BooksController::Pick);
}

} // namespace errands
