#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiElements.h"

#include <cstdint>
#include <vector>

namespace errands {

// The book shop's shelf on its trigger volume: the category menu while the mother stands there, a panel per
// category, and the pick that places her at the shelf, shows the book and completes the activity.
class BooksController : public Component {
public:
    static constexpr float kCloseDelay = 2;
    static constexpr float kCompleteDelay = 4;

    Ref<SceneObject> BooksPanel;
    Ref<SceneObject> ReligiousPanel;
    Ref<SceneObject> SportsPanel;
    Ref<SceneObject> Historypanel;
    Ref<SceneObject> comicspanel;
    Ref<Button> BackBtn;
    Ref<Button> pickBtn;
    std::vector<Ref<SceneObject>> Books; // by book number
    Ref<SceneObject> Partical;
    Ref<SceneObject> BooksShelf;
    Ref<SceneObject> Pos; // where she stands to take the book; its local pose is copied to her

    void ReligiousPannel();
    void SportPannel();
    void HistoricalPanel();
    void ComPanel();
    void Pick(std::int32_t P);

    static void describe(TypeBuilder<BooksController>& t);

protected:
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

private:
    void openCategory(SceneObject& panel);
    Task Wait();
};

} // namespace errands
