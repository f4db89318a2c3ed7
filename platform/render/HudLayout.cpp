/*
 * Turns the scene's UI elements into a flat list of pixel boxes that drawing and pointer tests
 * both read. begin comes first, since it empties the list and fits the canvas that elements are
 * scaled to; addScene, addJoystick and addOverlay then append, and what is appended later lies on
 * top. The walk down the object tree hands fade, interactivity and an inherited rect from parent
 * to child.
 */
#include "platform/render/HudLayout.h"

#include "platform/core/Engine.h"
#include "platform/ui/ModalPanel.h"

#include <algorithm>

namespace errands {

namespace {

bool emptyRect(const UiRect& r) {
    return r.width <= 0 || r.height <= 0;
}

} // namespace

HudLayout::HudLayout(Engine& engine) : engine_(engine) {}

// On a 1600 x 900 display an aspect of 1.5 gives a 1350 x 900 canvas at x 125; on 900 x 1600 it
// gives 900 x 600 at y 500. The list and the slot counter restart here, but modalOpen_ keeps its
// value until addScene.
void HudLayout::begin(float width, float height, float canvasAspect) {
    items_.clear();
    autoSlots_ = 0;
    // The canvas: as large as fits at its aspect, centred.
    canvas_ = HudItem{HudItemKind::Image};
    canvas_.width = width;
    canvas_.height = height;
    if (canvasAspect > 0 && height > 0) {
        if (width / height > canvasAspect) {
            canvas_.width = height * canvasAspect;
        } else {
            canvas_.height = width / canvasAspect;
        }
    }
    canvas_.x = (width - canvas_.width) / 2;
    canvas_.y = (height - canvas_.height) / 2;
}

void HudLayout::addScene() {
    trackSurvivors();
    top_ = ModalPanel::top(engine_);
    modalOpen_ = top_ != nullptr;
    // Two passes over the roots: the loaded scene's first, then the kept ones, which so end up
    // later in the list.
    for (const bool kept : {false, true}) {
        for (const SceneObject* root : engine_.roots()) {
            if (survivor(*root) == kept) {
                collect(*root, Group{}, false);
            }
        }
    }
}

// The item is the square around the stick, so its corners take the pointer too, while joystickAt
// tests the circle. On a 1000 x 600 canvas at the origin the radius is 66 and the square runs from
// (54, 390) to (186, 522).
void HudLayout::addJoystick() {
    const float radius = joystickRadius();
    HudItem stick{HudItemKind::Joystick};
    stick.x = joystickX() - radius;
    stick.y = joystickY() - radius;
    stick.width = stick.height = 2 * radius;
    stick.catchesPointer = true;
    items_.push_back(stick);
}

void HudLayout::addOverlay(float width, float height) {
    HudItem cover{HudItemKind::Overlay};
    cover.width = width;
    cover.height = height;
    cover.catchesPointer = true;
    // The cover goes in before the close control: topAt searches from the back, so the other order
    // would let the cover take every press.
    items_.push_back(cover);
    items_.push_back(overlayClose());
}

int HudLayout::topAt(float x, float y) const {
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
        const HudItem& item = items_[static_cast<std::size_t>(i)];
        if (item.catchesPointer && item.contains(x, y)) {
            return i;
        }
    }
    return -1;
}

bool HudLayout::catchesPointerAt(float x, float y) const {
    // An open panel keeps the pointer off the world wherever it is.
    if (modalOpen_) {
        return true;
    }
    return std::any_of(items_.begin(), items_.end(),
                       [x, y](const HudItem& item) { return item.catchesPointer && item.contains(x, y); });
}

bool HudLayout::joystickAt(float x, float y) const {
    for (const auto& item : items_) {
        if (item.kind == HudItemKind::Joystick) {
            const float r = item.width / 2;
            const float dx = x - (item.x + r);
            const float dy = y - (item.y + r);
            return dx * dx + dy * dy <= r * r;
        }
    }
    return false;
}

HudItem HudLayout::onCanvas(float x, float y, float width, float height) const {
    HudItem item{HudItemKind::Image};
    item.x = canvas_.x + x * canvas_.width;
    item.y = canvas_.y + y * canvas_.height;
    item.width = width * canvas_.width;
    item.height = height * canvas_.height;
    return item;
}

// The missing element is how the renderer tells this control from the scene's buttons.
HudItem HudLayout::overlayClose() const {
    HudItem close = onCanvas(0.43f, 0.72f, 0.14f, 0.08f);
    close.kind = HudItemKind::Button;
    close.catchesPointer = true;
    return close;
}

HudItem HudLayout::freeSpot(float width, float height, float displayWidth, float displayHeight) const {
    HudItem spot{HudItemKind::Label};
    spot.width = width;
    spot.height = height;
    // The overlay's cover is left out of the test: it spans the whole display, so no spot would be
    // free while it is up. Boxes that only touch do not overlap.
    auto free = [&](float x, float y) {
        return std::none_of(items_.begin(), items_.end(), [&](const HudItem& item) {
            return item.catchesPointer && item.kind != HudItemKind::Overlay && x < item.x + item.width &&
                   x + width > item.x && y < item.y + item.height && y + height > item.y;
        });
    };
    std::vector<float> rows{4, displayHeight - height - 4};
    for (float y = 4 + 8; y + height < displayHeight; y += 8) {
        rows.push_back(y);
    }
    for (const float y : rows) {
        for (float x = 4; x + width <= displayWidth - 4; x += 8) {
            if (free(x, y)) {
                spot.x = x;
                spot.y = y;
                return spot;
            }
        }
    }
    // No candidate was free, or the box is too wide to try any: it goes to the top left corner,
    // over whatever is there.
    spot.x = spot.y = 4;
    return spot;
}

// seenRoots_ still holds the roots of the previous call, so it is compared before the last line
// refills it. On the first call it is empty and nothing is marked as kept.
void HudLayout::trackSurvivors() {
    // A scene change frees every root but those kept through loads: what outlived it was kept on purpose.
    if (engine_.activeScene() != seenScene_) {
        for (const auto& root : seenRoots_) {
            if (root && !survivor(*root)) {
                survivors_.push_back(root);
            }
        }
        seenScene_ = engine_.activeScene();
    }
    std::erase_if(survivors_, [](const Ref<SceneObject>& r) { return !r || r->parent() != nullptr; });
    seenRoots_.assign(engine_.roots().begin(), engine_.roots().end());
}

bool HudLayout::survivor(const SceneObject& root) const {
    return std::any_of(survivors_.begin(), survivors_.end(), [&root](const Ref<SceneObject>& r) { return r == &root; });
}

// The group comes by value: what this object changes reaches its subtree but not its siblings.
// Returning early drops the whole subtree.
void HudLayout::collect(const SceneObject& object, Group group, bool insideTop) {
    if (!object.activeSelf()) {
        return;
    }
    // An open panel that is not on top waits, unseen; while one that hides the rest is on top, only it is drawn.
    if (const auto* panel = object.getComponent<ModalPanel>(); panel && panel->isActiveAndEnabled()) {
        if (panel != top_) {
            return;
        }
        insideTop = true;
    }
    // Objects that are not shown are still walked, because the top panel may sit below one of
    // them, and their elements still use up automatic slots.
    const bool shown = insideTop || !top_ || !top_->hidesRest;
    group = faded(object, group);
    // Elements of one object without a rect share the first one's place; children inherit it.
    std::optional<UiRect> objectRect;
    collectElements(object, group, insideTop, shown, objectRect);
    // This points at a local, which is fine because the recursion below ends before the local
    // does.
    if (objectRect) {
        group.rect = &*objectRect;
    }
    for (int i = 0; i < object.childCount(); ++i) {
        collect(*object.child(i), group, insideTop);
    }
}

// Alphas multiply and flags can only be switched off on the way down: 0.5 inside 0.5 gives 0.25,
// and an inner group cannot revive what an outer one disabled.
HudLayout::Group HudLayout::faded(const SceneObject& object, Group group) {
    for (const FadeGroup* fade : object.getComponents<FadeGroup>()) {
        if (fade->isActiveAndEnabled()) {
            group.alpha *= std::clamp(fade->alpha, 0.0f, 1.0f);
            group.interactable = group.interactable && fade->interactable;
            group.blocks = group.blocks && fade->blocksRaycasts;
        }
    }
    return group;
}

void HudLayout::collectElements(const SceneObject& object, const Group& group, bool insideTop, bool shown,
                                std::optional<UiRect>& objectRect) {
    // Returns whether the item was listed, so that a caller knows if items_.back() is its own.
    auto add = [&](HudItemKind kind, const Component& c, const UiRect& rect, bool catches) {
        Group g = group;
        if (objectRect) {
            g.rect = &*objectRect;
        }
        HudItem item = place(kind, c, rect, g, catches && (insideTop || !top_));
        if (shown) {
            items_.push_back(item);
        }
        // Turned back into canvas fractions, the unit place expects of an inherited rect: on a
        // canvas 1000 wide starting at 100, an item at x 300 is kept as 0.2.
        if (!objectRect) {
            objectRect = UiRect{(item.x - canvas_.x) / canvas_.width, (item.y - canvas_.y) / canvas_.height,
                                item.width / canvas_.width, item.height / canvas_.height};
        }
        return shown;
    };
    for (const auto& owned : object.components()) {
        const Component* c = owned.get();
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(c)) {
            add(HudItemKind::Image, *image, image->rect, image->color.a > 0.001f);
        } else if (const auto* label = dynamic_cast<const TextLabel*>(c)) {
            add(HudItemKind::Label, *label, label->rect, false);
        } else if (const auto* button = dynamic_cast<const Button*>(c)) {
            if (add(HudItemKind::Button, *button, button->rect, true)) {
                // refusable is worked out first: the next line folds the button's own flag into
                // interactable, after which a greyed button and a greyed group look the same.
                items_.back().refusable = items_.back().interactable && !button->interactable;
                items_.back().interactable = items_.back().interactable && button->interactable;
            }
        } else if (const auto* toggle = dynamic_cast<const Toggle*>(c)) {
            add(HudItemKind::Toggle, *toggle, toggle->rect, true);
        } else if (const auto* field = dynamic_cast<const InputField*>(c)) {
            add(HudItemKind::InputField, *field, field->rect, true);
        }
    }
}

// The element's own rect wins, then the inherited one, then an automatic slot. An item faded to
// nothing is still returned but no longer catches the pointer.
HudItem HudLayout::place(HudItemKind kind, const Component& element, const UiRect& rect, const Group& group,
                         bool catches) {
    HudItem item{kind, &element};
    const UiRect* given = !emptyRect(rect) ? &rect : group.rect;
    if (given) {
        item.x = canvas_.x + given->x * canvas_.width;
        item.y = canvas_.y + given->y * canvas_.height;
        item.width = given->width * canvas_.width;
        item.height = given->height * canvas_.height;
    } else {
        placeAuto(item);
    }
    item.alpha = group.alpha;
    item.interactable = group.interactable;
    item.catchesPointer = catches && group.blocks && group.alpha > 0.001f;
    return item;
}

// A column of slots down the middle, shifted a little for every seven.
void HudLayout::placeAuto(HudItem& item) {
    const int slot = autoSlots_++;
    // Slot 9 is the third row of the second column: x 0.33, y 0.4. Rows are 0.1 apart and 0.08
    // high, which leaves a gap between them.
    const float x = 0.3f + 0.03f * static_cast<float>(slot / 7);
    const float y = 0.2f + 0.1f * static_cast<float>(slot % 7);
    item.x = canvas_.x + x * canvas_.width;
    item.y = canvas_.y + y * canvas_.height;
    item.width = 0.4f * canvas_.width;
    item.height = 0.08f * canvas_.height;
    item.autoPlaced = true;
}

} // namespace errands
