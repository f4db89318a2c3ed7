#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>

namespace errands {

class Engine;

// A panel that takes the player's whole attention (a question, the pause, the end of a task). Of the open ones
// (live ModalPanels) only the one of the highest `order` is shown, and of equal orders the one open longest;
// only what lies inside it takes clicks. The others wait, hidden, until it closes. With `hidesRest` nothing else
// of the UI is drawn while it is on top. A full-screen presentation of an engine system (a shown ad) lies over
// every panel and takes every click itself.
class ModalPanel : public Component {
public:
    int order = 0;
    bool hidesRest = true;
    // What the back key (Escape) does while this panel is on top; empty: nothing.
    SceneEvent OnBack;

    // The panel on top now, or nullptr.
    static ModalPanel* top(const Engine& engine);
    // Whether an element may take the player's clicks now: nothing covers the screen and no open panel other
    // than one around the element is on top.
    static bool reachable(const Component& element);
    // Whether `object` is this panel's object or lies under it.
    bool holds(const SceneObject& object) const;

    static void describe(TypeBuilder<ModalPanel>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t openedAt_ = 0;
};

} // namespace errands
