/*
 * Builds and draws the in-game HUD with Dear ImGui, one frame at a time, and turns pointer input
 * into queued actions. build() fits the canvas into the window, flattens the scene tree into
 * items_ from back to front, adds the joystick and any overlay, finds the topmost item under the
 * pointer, then draws in list order. Clicks, toggles and finished edits noticed while drawing go
 * into actions_ and run when applyActions() is called, so component callbacks cannot change the
 * scene while items_ still points into it. Hit queries such as catchesPointerAt() and joystickAt()
 * read the items_ left by the last build(), so their answers are as old as that frame.
 */
#include "platform/render/HudRenderer.h"

#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/VehicleInput.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ModalPanel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

namespace errands {

namespace {

// Alpha is the colour's own times the fade passed in: 0.5 faded by 0.5 gives 0.25. It is clamped
// here so that out-of-range scene values stay within 0 to 1.
ImU32 colorU32(Color c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Multiplies channel by channel, so white leaves the other colour as it is and a zero alpha on
// either side hides the result.
Color tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The weights add up to 1, so channels within 0 to 1 give a brightness in the same range, which
// drawItem() compares with 0.5 to pick light or dark ink.
float luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// A zero or negative side means the element has no rect of its own; place() then looks for another
// place.
bool emptyRect(const UiRect& r) {
    return r.width <= 0 || r.height <= 0;
}

// Text centred in a box: as tall as `share` of the box allows, smaller to fit its width, wrapped when that would
// make it too small to read.
// `sizedFor` (when not empty) is the text the size is chosen for; `text` is what is drawn in that size.
void boxText(ImDrawList* list, const std::string& text, float x, float y, float w, float h, float share, ImU32 color,
             bool shadow, const std::string& sizedFor = {}) {
    if (text.empty() || w <= 1 || h <= 1) {
        return;
    }
    ImFont* font = ImGui::GetFont();
    // Leaves 3% of the width free on each side.
    const float room = w * 0.94f;
    const std::string& measured = sizedFor.empty() ? text : sizedFor;
    float size = h * share;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, measured.c_str());
    float wrap = 0;
    if (extent.x > room) {
        // Width scales with size, so one division finds the size that fits. In a box 200 wide and
        // 40 high with share 0.6, text 300 wide at size 24 shrinks to 24 * 188 / 300 = 15, above
        // the floor of 12, and stays on one line. At 600 wide it would shrink to 7.5, so it is set
        // at 12 and wrapped at 188. Text without a space takes the small size, having no word
        // break to wrap at.
        const float fitted = size * room / extent.x;
        if (fitted >= h * 0.3f || measured.find(' ') == std::string::npos) {
            size = fitted;
        } else {
            size = std::max(fitted, h * 0.3f);
            wrap = room;
        }
    }
    if (!sizedFor.empty() || wrap > 0) {
        // Wrapped (or laid out for a longer text) from the top, so a line being typed does not move.
        // The whole text's block decides where it starts; what is typed so far fills it from there.
        const ImVec2 full = font->CalcTextSizeA(size, FLT_MAX, wrap, measured.c_str());
        // Whole pixels keep the glyphs from blurring between two pixels.
        const ImVec2 at(std::floor(x + (w - full.x) / 2), std::floor(y + (h - full.y) / 2));
        if (shadow) {
            // The shadow grows with the text but is at least one pixel: size 44 gives an offset of
            // 2. It has half the text's alpha, so it fades along with it, and it goes in first to
            // lie underneath.
            const float d = std::max(1.0f, size / 22);
            list->AddText(font, size, ImVec2(at.x + d, at.y + d), IM_COL32(0, 0, 0, (color >> IM_COL32_A_SHIFT) / 2),
                          text.c_str(), nullptr, wrap);
        }
        list->AddText(font, size, at, color, text.c_str(), nullptr, wrap);
        return;
    }
    // Measured again because the size may have shrunk above; the old extent would put the text off
    // centre.
    extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const ImVec2 at(std::floor(x + (w - extent.x) / 2), std::floor(y + (h - extent.y) / 2));
    if (shadow) {
        const float d = std::max(1.0f, size / 22);
        list->AddText(font, size, ImVec2(at.x + d, at.y + d), IM_COL32(0, 0, 0, (color >> IM_COL32_A_SHIFT) / 2),
                      text.c_str(), nullptr, wrap);
    }
    list->AddText(font, size, at, color, text.c_str(), nullptr, wrap);
}

// Text of several lines (and wrapped at the box's width) drawn from the box's top left, centred as a block.
void fitText(ImDrawList* list, const std::string& text, float x, float y, float w, float h, ImU32 color) {
    // The size was chosen by wrapping at this same width, so the block drawn below has to use w as
    // its wrap width too.
    const float size = HudRenderer::fittedTextSize(text, w, h);
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, w, text.c_str());
    const ImVec2 at(std::floor(x + (w - extent.x) / 2), std::floor(y + (h - extent.y) / 2));
    list->AddText(font, size, at, color, text.c_str(), nullptr, w);
}

// A line being typed: what the label shows is the start of the text it is sized for.
bool typing(const TextLabel& label) {
    // True for a strictly shorter prefix, including an empty text. Once the text is complete the
    // label is laid out on its own, at the same size, since both strings are then equal.
    return label.text.size() < label.sizedFor.size() && label.sizedFor.compare(0, label.text.size(), label.text) == 0;
}

// The common form of the HUD's own overlay and the networks' ads, so that build() draws and closes
// them in one way. `close` is queued and runs later, not while drawing.
struct ShownOverlay {
    std::string text;
    std::function<void()> close;
};

// Gives nothing when the network does not exist or shows no ad, which lets build() try one network
// after the other.
template <class Network> std::optional<ShownOverlay> adOf(Engine& engine, const char* networkTitle) {
    Network* network = engine.system<Network>();
    if (!network || !network->shownAd()) {
        return std::nullopt;
    }
    const ShownAd& ad = *network->shownAd();
    // Counts down from the moment the ad appeared: since 100, seconds 30 and a clock at 112.4
    // leave 17.6, shown as 18 because of the ceil below. The max keeps an overdue ad at 0 instead
    // of a negative time.
    const double left = std::max(0.0, ad.since + ad.seconds - engine.time().unscaledTime());
    // What a player reads; the placement id means nothing to them.
    const bool vowel = !ad.kind.empty() && std::string_view("aeiouAEIOU").find(ad.kind[0]) != std::string_view::npos;
    char line[256];
    std::snprintf(line, sizeof line, "%s %s from the %s ad network\nIt ends by itself in %.0f s", vowel ? "An" : "A",
                  ad.kind.c_str(), networkTitle, std::ceil(left));
    // Looks up the network and its ad again when it runs, because the ad may have ended between
    // the click and applyActions(). It holds a reference to the engine, which must still exist by
    // then.
    return ShownOverlay{std::string("Advertisement\n") + line, [&engine] {
                            if (Network* n = engine.system<Network>(); n && n->shownAd()) {
                                n->closeShownAd();
                            }
                        }};
}

} // namespace

HudRenderer::HudRenderer(Engine& engine) : engine_(engine) {}

HudRenderer::Item HudRenderer::onCanvas(float x, float y, float width, float height) const {
    Item item{ItemKind::Image};
    item.x = canvas_.x + x * canvas_.width;
    item.y = canvas_.y + y * canvas_.height;
    item.width = width * canvas_.width;
    item.height = height * canvas_.height;
    return item;
}

// Its element stays null, and that is how build() and drawItem() tell this button from one in the
// scene.
HudRenderer::Item HudRenderer::overlayClose() const {
    Item close = onCanvas(0.43f, 0.72f, 0.14f, 0.08f);
    close.kind = ItemKind::Button;
    close.catchesPointer = true;
    return close;
}

// Starts at 16% of the height, within 8 to 40, and shrinks by 8% a step until the wrapped text
// fits. A height of 200 tries 32, then 29.4, then 27.1. The loop gives up once the size is 6 or
// less, so a very long text can still overflow its box.
float HudRenderer::fittedTextSize(const std::string& text, float width, float height) {
    ImFont* font = ImGui::GetFont();
    float size = std::clamp(height * 0.16f, 8.0f, 40.0f);
    while (size > 6) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, width, text.c_str());
        if (extent.x <= width && extent.y <= height) {
            break;
        }
        size *= 0.92f;
    }
    return size;
}

// Replaces an overlay that is already up; the earlier one's onClose is dropped without being
// called.
void HudRenderer::setOverlay(std::string text, std::function<void()> onClose) {
    overlay_ = {true, std::move(text), std::move(onClose)};
}

// Does not call onClose; that happens in the close action which build() makes.
void HudRenderer::clearOverlay() {
    overlay_ = {};
}

bool HudRenderer::catchesPointerAt(float x, float y) const {
    // An open panel keeps the pointer off the world wherever it is.
    if (modalOpen_) {
        return true;
    }
    // Uses the places from the last build(). An overlay's cover spans the window, so while one is
    // up every point inside the window is caught.
    return std::any_of(items_.begin(), items_.end(),
                       [x, y](const Item& item) { return item.catchesPointer && item.contains(x, y); });
}

void HudRenderer::applyActions() {
    // The queue is moved out first, so an action that queues another neither disturbs this loop
    // nor has the new one run before the next call.
    auto actions = std::move(actions_);
    // A moved-from vector has no guaranteed contents, hence the explicit clear.
    actions_.clear();
    for (auto& action : actions) {
        // Caught per action, so that one that throws is logged and those after it still run.
        try {
            action();
        } catch (const std::exception& e) {
            Log::error(std::string("hud: ") + e.what());
        }
    }
}

// Finds an element's pixels in three steps: its own rect, else the rect passed down in the group,
// else the next automatic slot. Fading and interactability come from the group, which collect()
// has already combined over the ancestors.
HudRenderer::Item HudRenderer::place(ItemKind kind, const Component& element, const UiRect& rect, const Group& group,
                                     bool catches) {
    Item item{kind, &element};
    if (!emptyRect(rect)) {
        item.x = canvas_.x + rect.x * canvas_.width;
        item.y = canvas_.y + rect.y * canvas_.height;
        item.width = rect.width * canvas_.width;
        item.height = rect.height * canvas_.height;
    } else if (group.rect) {
        item.x = canvas_.x + group.rect->x * canvas_.width;
        item.y = canvas_.y + group.rect->y * canvas_.height;
        item.width = group.rect->width * canvas_.width;
        item.height = group.rect->height * canvas_.height;
    } else {
        // A column of slots down the middle, shifted a little for every seven.
        const int slot = autoSlots_++;
        // Slot 0 lands at (0.3, 0.2), slot 6 at (0.3, 0.8), and slot 7 starts the next column at
        // (0.33, 0.2). The counter restarts with every build(), so a slot depends on the order of
        // the walk.
        const float x = 0.3f + 0.03f * static_cast<float>(slot / 7);
        const float y = 0.2f + 0.1f * static_cast<float>(slot % 7);
        item.x = canvas_.x + x * canvas_.width;
        item.y = canvas_.y + y * canvas_.height;
        item.width = 0.4f * canvas_.width;
        item.height = 0.08f * canvas_.height;
        item.autoPlaced = true;
    }
    item.alpha = group.alpha;
    item.interactable = group.interactable;
    // A faded-out or non-blocking group lets the pointer through to what lies behind. Being not
    // interactable does not: a greyed control still catches it.
    item.catchesPointer = catches && group.blocks && group.alpha > 0.001f;
    return item;
}

// Walks depth first, parents before children, so that children land later in items_ and are drawn
// on top. Group and insideTop are passed by value: what an object changes reaches its descendants
// but not its siblings.
void HudRenderer::collect(const SceneObject& object, Group group, bool insideTop) {
    // Skips the whole subtree, not just this object's own elements.
    if (!object.activeSelf()) {
        return;
    }
    // An open panel that is not on top waits, unseen; while one that hides the rest is on top, only it is drawn.
    if (const auto* panel = object.getComponent<ModalPanel>(); panel && panel->isActiveAndEnabled()) {
        if (panel != top_) {
            return;
        }
        // From here down the elements count as part of the top panel, which keeps them visible and
        // able to catch the pointer.
        insideTop = true;
    }
    const bool shown = insideTop || !top_ || !top_->hidesRest;
    for (const FadeGroup* fade : object.getComponents<FadeGroup>()) {
        if (fade->isActiveAndEnabled()) {
            // Nested fades multiply, so 0.5 inside 0.5 shows at 0.25. The two flags are and-ed: a
            // child group cannot switch back on what an ancestor switched off.
            group.alpha *= std::clamp(fade->alpha, 0.0f, 1.0f);
            group.interactable = group.interactable && fade->interactable;
            group.blocks = group.blocks && fade->blocksRaycasts;
        }
    }
    // Elements of one object without a rect share the first one's place; children inherit it.
    std::optional<UiRect> objectRect;
    auto add = [&](ItemKind kind, const Component& c, const UiRect& rect, bool catches) {
        Group g = group;
        if (objectRect) {
            g.rect = &*objectRect;
        }
        // place() runs even for elements that will not be shown, so they still use up their
        // automatic slots and pass a rect on to their children. While a panel is open, elements
        // outside it may be drawn but do not catch the pointer.
        Item item = place(kind, c, rect, g, catches && (insideTop || !top_));
        if (shown) {
            items_.push_back(item);
        }
        if (!objectRect) {
            // Converts the pixels back into canvas fractions, the reverse of place(), because a
            // group's rect is kept in fractions.
            objectRect = UiRect{(item.x - canvas_.x) / canvas_.width, (item.y - canvas_.y) / canvas_.height,
                                item.width / canvas_.width, item.height / canvas_.height};
        }
        // Tells the caller whether items_.back() is the item just made; when it was not shown, the
        // last item belongs to another element.
        return shown;
    };
    for (const auto& owned : object.components()) {
        const Component* c = owned.get();
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(c)) {
            // A fully transparent image does not block what is behind it.
            add(ItemKind::Image, *image, image->rect, image->color.a > 0.001f);
        } else if (const auto* label = dynamic_cast<const TextLabel*>(c)) {
            // Labels let the pointer through, so a click on a label lying over a button reaches
            // the button.
            add(ItemKind::Label, *label, label->rect, false);
        } else if (const auto* button = dynamic_cast<const Button*>(c)) {
            if (add(ItemKind::Button, *button, button->rect, true)) {
                // Must come before the next line, which overwrites the flag it reads. A button
                // that is off by itself in a live group becomes refusable and can still report a
                // click; one switched off by its group does not.
                items_.back().refusable = items_.back().interactable && !button->interactable;
                items_.back().interactable = items_.back().interactable && button->interactable;
            }
        } else if (const auto* toggle = dynamic_cast<const Toggle*>(c)) {
            add(ItemKind::Toggle, *toggle, toggle->rect, true);
        } else if (const auto* field = dynamic_cast<const InputField*>(c)) {
            add(ItemKind::InputField, *field, field->rect, true);
        }
    }
    if (objectRect) {
        // Points at a local variable, which is fine because the children are collected before this
        // call returns and items store pixels, not the rect.
        group.rect = &*objectRect;
    }
    for (int i = 0; i < object.childCount(); ++i) {
        collect(*object.child(i), group, insideTop);
    }
}

void HudRenderer::trackSurvivors() {
    // A scene change frees every root but those kept through loads: what outlived it was kept on purpose.
    if (engine_.activeScene() != seenScene_) {
        // seenRoots_ still holds the roots of the previous build. Those whose reference is still
        // set after the scene changed must have lived through it.
        for (const auto& root : seenRoots_) {
            if (root && !survivor(*root)) {
                survivors_.push_back(root);
            }
        }
        seenScene_ = engine_.activeScene();
    }
    // Forgets survivors that were freed since, and those given a parent, which are no longer
    // roots.
    std::erase_if(survivors_, [](const Ref<SceneObject>& r) { return !r || r->parent() != nullptr; });
    // Has to come after the comparison above; refreshed earlier, the new scene's own roots would
    // pass for survivors.
    seenRoots_.assign(engine_.roots().begin(), engine_.roots().end());
}

bool HudRenderer::survivor(const SceneObject& root) const {
    return std::any_of(survivors_.begin(), survivors_.end(), [&root](const Ref<SceneObject>& r) { return r == &root; });
}

bool HudRenderer::joystickWanted() const {
    switch (joystickMode_) {
    case JoystickMode::Always:
        return true;
    case JoystickMode::Never:
        return false;
    case JoystickMode::AfterTouch:
        break;
    }
    if (!touchSeen_) {
        return false;
    }
    // In AfterTouch mode a touch is not enough: there must also be an enabled character or vehicle
    // for the stick to move.
    for (const auto* c : engine_.findComponents<CharacterController>()) {
        if (c->isActiveAndEnabled()) {
            return true;
        }
    }
    for (const auto* v : engine_.findComponents<VehicleInput>()) {
        if (v->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// A click needs both the press and the release on the same element. The press is remembered here,
// so this must be called each frame the element is drawn, not just on release. The identity is
// compared as an address and not dereferenced; a press and release within one frame count too.
bool HudRenderer::pressedAndReleasedOn(const void* identity, bool hovered) {
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        pressed_ = identity;
    }
    return pressed_ == identity && hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
}

void HudRenderer::build(float width, float height, float frameSeconds) {
    items_.clear();
    autoSlots_ = 0;
    // A running average that takes 5% of each new frame: an average of 16 ms and a frame of 36 ms
    // give 15.2 + 1.8 = 17 ms. The first frame sets it directly, so it does not climb slowly from
    // zero.
    frameAverage_ = frameAverage_ <= 0 ? frameSeconds : frameAverage_ * 0.95f + frameSeconds * 0.05f;

    // The canvas: as large as fits at its aspect, centred.
    canvas_ = Item{ItemKind::Image};
    canvas_.width = width;
    canvas_.height = height;
    if (canvasAspect_ > 0 && height > 0) {
        // A window wider than the aspect loses width, otherwise height. At 16:9, a 2000x900 window
        // gets a 1600x900 canvas starting at x = 200. An aspect of 0 or less means the canvas
        // fills the window.
        if (width / height > canvasAspect_) {
            canvas_.width = height * canvasAspect_;
        } else {
            canvas_.height = width / canvasAspect_;
        }
    }
    canvas_.x = (width - canvas_.width) / 2;
    canvas_.y = (height - canvas_.height) / 2;

    // Comes before the walk, which asks survivor() about each root; top_ and modalOpen_ must be
    // set by then as well, since collect() reads top_.
    trackSurvivors();
    top_ = ModalPanel::top(engine_);
    modalOpen_ = top_ != nullptr;
    // Two passes: the scene's own roots first, then the survivors, which are therefore drawn over
    // the scene and get the pointer before it.
    for (const bool kept : {false, true}) {
        for (const SceneObject* root : engine_.roots()) {
            if (survivor(*root) == kept) {
                collect(*root, Group{}, false);
            }
        }
    }

    const bool joystick = joystickWanted() && !modalOpen_;
    if (joystick) {
        // drawJoystick() works out the same centre and radius for itself. Change both together, or
        // the stick is drawn away from where it catches the pointer.
        const float radius = 0.11f * canvas_.height;
        const float cx = canvas_.x + 0.12f * canvas_.width;
        const float cy = canvas_.y + 0.76f * canvas_.height;
        Item stick{ItemKind::Joystick};
        stick.x = cx - radius;
        stick.y = cy - radius;
        stick.width = stick.height = 2 * radius;
        stick.catchesPointer = true;
        items_.push_back(stick);
    } else if (joystickHeld_) {
        // The stick vanished while held, for instance because a panel opened. drawJoystick() no
        // longer runs to let go of it, so without these zeros the axes would stay at their last
        // values.
        joystickHeld_ = false;
        Input& input = engine_.ensureSystem<Input>();
        for (const char* axis : {"Horizontal", "Vertical", "Steering", "Throttle"}) {
            input.setAxis(axis, 0);
        }
    }

    std::optional<ShownOverlay> overlay;
    if (overlay_.active) {
        overlay = ShownOverlay{overlay_.text, [this] {
                                   // The callback is moved out before clearOverlay() destroys it,
                                   // and runs last so that it may set a new overlay without having
                                   // it cleared again.
                                   auto onClose = std::move(overlay_.onClose);
                                   clearOverlay();
                                   if (onClose) {
                                       onClose();
                                   }
                               }};
    } else if (auto ad = adOf<VideoAdNetwork>(engine_, "Video")) {
        // One overlay at a time: the HUD's own goes first, then the networks in this order.
        overlay = std::move(ad);
    } else if (auto placement = adOf<PlacementAdNetwork>(engine_, "Placement")) {
        overlay = std::move(placement);
    } else if (auto mediation = adOf<MediationAdNetwork>(engine_, "Mediation")) {
        overlay = std::move(mediation);
    }
    if (overlay) {
        Item cover{ItemKind::Overlay};
        // Spans the window rather than the canvas, so the bars beside the canvas are covered and
        // catch the pointer too.
        cover.width = width;
        cover.height = height;
        cover.catchesPointer = true;
        items_.push_back(cover);
        // Added after the cover, as the later item is drawn on top and wins the pointer.
        items_.push_back(overlayClose());
    }

    // Who gets the pointer: the last element under it that catches it.
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui puts the mouse at -FLT_MAX when there is none; without the check that would be treated
    // as a real position.
    const bool pointerKnown = io.MousePos.x > -FLT_MAX / 2 && io.MousePos.y > -FLT_MAX / 2;
    int top = -1;
    if (pointerKnown) {
        for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
            const Item& item = items_[static_cast<std::size_t>(i)];
            if (item.catchesPointer && item.contains(io.MousePos.x, io.MousePos.y)) {
                top = i;
                break;
            }
        }
    }
    pointerOverControl_ = top >= 0;

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    // One window without decoration or background covers the display and serves as the drawing
    // surface. It does not come to the front on focus, so a click on the HUD does not raise it
    // over other ImGui windows.
    ImGui::Begin("##hud", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // At most one item is hovered, so overlapping controls cannot both take a click.
        const bool hovered = static_cast<int>(i) == top;
        switch (item.kind) {
        case ItemKind::Overlay: {
            drawOverlay();
            const Item card = overlayCard();
            ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(card.x, card.y),
                                                      ImVec2(card.x + card.width, card.y + card.height),
                                                      colorU32(kOverlayCard), card.height * 0.04f);
            const Item text = overlayText();
            fitText(ImGui::GetWindowDrawList(), overlay->text, text.x, text.y, text.width, text.height,
                    IM_COL32(255, 255, 255, 255));
            break;
        }
        case ItemKind::Joystick:
            drawJoystick();
            break;
        case ItemKind::Button:
            if (!item.element) {
                // The overlay's close control.
                drawItem(item, hovered);
                // The control has no element, so the address of overlay_ stands in as its identity
                // for the press.
                if (pressedAndReleasedOn(&overlay_, hovered)) {
                    // Copies the action into the queue, since `overlay` is a local that is gone
                    // when applyActions() runs.
                    actions_.push_back(overlay->close);
                }
                break;
            }
            [[fallthrough]];
        default:
            drawItem(item, hovered);
            break;
        }
    }
    if (showFrameTime_) {
        // Drawn after the items to lie on top of them.
        drawFrameTime();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);

    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        // Must follow the loop, where the released element still compares itself with pressed_.
        // Clearing it here makes a press that was released elsewhere count for nothing.
        pressed_ = nullptr;
    }
}

void HudRenderer::drawItem(const Item& item, bool hovered) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    switch (item.kind) {
    case ItemKind::Image: {
        // The casts in this switch rely on collect() having set the kind from the component's real
        // type.
        const auto& image = static_cast<const Image&>(*item.element);
        const Color fill = tint(SceneRenderer::spriteColor(image.sprite), image.color);
        list->AddRectFilled(ImVec2(item.x, item.y), ImVec2(item.x + item.width, item.y + item.height),
                            colorU32(fill, item.alpha));
        // The picture's name, small, until there is artwork.
        if (!image.sprite.empty() && item.width > 60 && item.height > 24) {
            // White ink on a dark fill and black on a light one, both half transparent so the name
            // stays in the background.
            const Color ink = luminance(fill) < 0.5f ? Color{1, 1, 1, 0.55f} : Color{0, 0, 0, 0.55f};
            list->AddText(ImGui::GetFont(), std::min(18.0f, item.height * 0.3f), ImVec2(item.x + 6, item.y + 4),
                          colorU32(ink, fill.a * item.alpha), image.sprite.c_str());
        }
        break;
    }
    case ItemKind::Label: {
        const auto& label = static_cast<const TextLabel&>(*item.element);
        // While a line is being typed the whole text is passed along to size and place it, so the
        // letters already shown do not shift.
        boxText(list, label.text, item.x, item.y, item.width, item.height, 0.6f, colorU32(label.color, item.alpha),
                true, typing(label) ? label.sizedFor : std::string());
        break;
    }
    case ItemKind::Button:
        if (!item.element) {
            const bool down = hovered && ImGui::IsMouseDown(ImGuiMouseButton_Left);
            const Color fill = down ? kButtonPressed : hovered ? kButtonHover : kButtonFill;
            list->AddRectFilled(ImVec2(item.x, item.y), ImVec2(item.x + item.width, item.y + item.height),
                                colorU32(fill), item.height * 0.2f);
            boxText(list, "Close", item.x, item.y, item.width, item.height, 0.45f, colorU32(kButtonText), false);
            break;
        }
        drawButton(item, static_cast<const Button&>(*item.element), hovered);
        break;
    case ItemKind::Toggle:
        drawToggle(item, static_cast<const Toggle&>(*item.element), hovered);
        break;
    case ItemKind::InputField: {
        // True when the pointer is over this field but another item on top has it. The field is an
        // ImGui widget with its own hit test, so it has to be disabled or it would take the click
        // through whatever covers it.
        const bool covered =
            !hovered && pointerOverControl_ && item.contains(ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y);
        drawField(item, static_cast<const InputField&>(*item.element), covered);
        break;
    }
    case ItemKind::Overlay:
    case ItemKind::Joystick:
        break;
    }
}

void HudRenderer::drawButton(const Item& item, const Button& button, bool hovered) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const bool live = item.interactable;
    // pressed_ is set at the end of this function, so the pressed look starts one frame after the
    // press.
    const bool down = live && hovered && pressed_ == &button && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const Color fill = !live ? kButtonDisabled : down ? kButtonPressed : hovered ? kButtonHover : kButtonFill;
    const float rounding = std::min(item.width, item.height) * 0.2f;
    const ImVec2 a(item.x, item.y);
    const ImVec2 b(item.x + item.width, item.y + item.height);
    list->AddRectFilled(a, b, colorU32(fill, item.alpha), rounding);
    list->AddRect(a, b, colorU32(Color{0, 0, 0, 0.35f}, item.alpha), rounding, 0, 2);
    const Color ink = live ? kButtonText : Color{0.3f, 0.3f, 0.3f, 1};
    // A button whose children carry their own labels keeps its own to its lower part.
    bool childLabel = false;
    // Looks at direct children and stops at the first enabled label with text.
    for (int i = 0; i < button.object().childCount() && !childLabel; ++i) {
        const TextLabel* t = button.object().child(i)->getComponent<TextLabel>();
        childLabel = t && t->isActiveAndEnabled() && !t->text.empty();
    }
    if (childLabel) {
        // On a button 100 high the own label gets the strip from 58 to 98, below the children's
        // text.
        boxText(list, button.label, item.x, item.y + item.height * 0.58f, item.width, item.height * 0.4f, 0.6f,
                colorU32(ink, item.alpha), false);
    } else {
        boxText(list, button.label, item.x, item.y, item.width, item.height, 0.45f, colorU32(ink, item.alpha), false);
    }
    // A press on a greyed button is a click too: the button says why it refuses (onRefused).
    if ((live || item.refusable) && pressedAndReleasedOn(&button, hovered)) {
        // The click runs later, when the button may be gone, so a reference is queued and checked
        // then instead of a raw pointer. The const_cast is needed because items hold const
        // components.
        Ref<Button> target(const_cast<Button*>(&button));
        actions_.push_back([target] {
            if (Button* b = target.get()) {
                ComponentHooks::guarded(*b, "click", [b] { b->click(); });
            }
        });
    }
}

void HudRenderer::drawToggle(const Item& item, const Toggle& toggle, bool hovered) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const bool live = item.interactable;
    // A square of 70% of the height, set in by 15%: an item 40 high gets a box of 28 starting 6 in
    // from the left and top. The whole item reacts to the pointer, label included.
    const float box = std::min(item.height * 0.7f, item.width);
    const ImVec2 a(item.x + item.height * 0.15f, item.y + (item.height - box) / 2);
    const ImVec2 b(a.x + box, a.y + box);
    const Color frame = !live ? kButtonDisabled : hovered ? kButtonHover : Color{0.96f, 0.96f, 0.96f, 1};
    list->AddRectFilled(a, b, colorU32(frame, item.alpha), box * 0.15f);
    if (toggle.isOn) {
        const Color mark = live ? kButtonFill : Color{0.35f, 0.35f, 0.35f, 1};
        const float inset = box * 0.22f;
        list->AddRectFilled(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset),
                            colorU32(mark, item.alpha), box * 0.1f);
    }
    const float textX = b.x + item.height * 0.2f;
    const float textWidth = item.x + item.width - textX;
    if (!toggle.label.empty() && textWidth > 4) {
        const ImFont* font = ImGui::GetFont();
        float size = item.height * 0.5f;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, toggle.label.c_str());
        if (extent.x > textWidth) {
            // A label that is too long shrinks in proportion to fit the room beside the box; it is
            // not wrapped.
            size *= textWidth / extent.x;
        }
        list->AddText(font, size, ImVec2(textX, item.y + (item.height - size) / 2),
                      colorU32(toggle.labelColor, item.alpha), toggle.label.c_str());
    }
    if (live && pressedAndReleasedOn(&toggle, hovered)) {
        Ref<Toggle> target(const_cast<Toggle*>(&toggle));
        actions_.push_back([target] {
            // Checked again because an earlier action in the same queue may have removed or
            // disabled the toggle. The new state is taken from isOn at this moment, not from when
            // it was drawn.
            if (Toggle* t = target.get(); t && t->isActiveAndEnabled()) {
                ComponentHooks::guarded(*t, "toggle", [t] { t->setIsOn(!t->isOn); });
            }
        });
    }
}

// Shows one text field through an ImGui input and queues its end of edit. What is being typed
// lives in edits_ rather than in the component, which learns of it when the edit finishes.
void HudRenderer::drawField(const Item& item, const InputField& field, bool covered) {
    const void* id = &field;
    // Copies the component's text only when no edit is under way; afterwards the same buffer is
    // used from frame to frame, so typing is not overwritten.
    std::string& buffer = edits_.try_emplace(id, field.text).first->second;
    ImFont* font = ImGui::GetFont();
    const float size = std::max(8.0f, item.height * 0.5f);

    // The widgets all carry the label "##field"; the component's address keeps their ImGui ids
    // apart.
    ImGui::PushID(id);
    // InputText takes no font size, so the window's scale is changed around it and put back to 1
    // below.
    ImGui::SetWindowFontScale(size / font->FontSize);
    ImGui::SetCursorScreenPos(ImVec2(item.x, item.y));
    // The padding makes the frame as tall as the item: for a height of 40 the text is 20, with 10
    // above and 10 below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(size * 0.3f, std::max(0.0f, (item.height - size) / 2)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, item.height * 0.15f);
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::clamp(item.alpha, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.97f, 0.97f, 0.95f, 1));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(1, 1, 1, 1));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(1, 1, 0.9f, 1));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.08f, 0.08f, 0.1f, 1));
    ImGui::PushItemWidth(item.width);
    ImGui::BeginDisabled(!item.interactable || covered || item.alpha <= 0.001f);
    ImGui::InputText("##field", &buffer);
    // Both queries are about the last widget submitted, so no other widget may come between
    // InputText and them.
    const bool finished = ImGui::IsItemDeactivatedAfterEdit();
    const bool active = ImGui::IsItemActive();
    ImGui::EndDisabled();
    ImGui::PopItemWidth();
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    ImGui::SetWindowFontScale(1);
    ImGui::PopID();

    if (finished) {
        Ref<InputField> target(const_cast<InputField*>(&field));
        // Takes a copy of the text, because the buffer itself is erased a few lines further down.
        actions_.push_back([target, text = buffer] {
            if (InputField* f = target.get()) {
                ComponentHooks::guarded(*f, "end edit", [f, &text] { f->endEdit(text); });
            }
        });
    }
    // Away from the keyboard the field shows what the scene holds.
    if (finished || !active) {
        // `buffer` refers into edits_ and is dead after this. The next build() starts again from
        // the component's text.
        edits_.erase(id);
    }
}

void HudRenderer::drawOverlay() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize, colorU32(kOverlayFill));
}

// Tests the circle, not its square box: corner points of the item do not count. False when the
// last build() had no joystick.
bool HudRenderer::joystickAt(float x, float y) const {
    for (const auto& item : items_) {
        if (item.kind == ItemKind::Joystick) {
            const float r = item.width / 2;
            const float dx = x - (item.x + r);
            const float dy = y - (item.y + r);
            return dx * dx + dy * dy <= r * r;
        }
    }
    return false;
}

// Notes where the finger is; the axes change in the next drawJoystick(). That function does not
// test a finger against the circle, so the caller should have asked joystickAt() for the first
// touch.
void HudRenderer::holdJoystick(float x, float y) {
    stickFinger_ = true;
    stickFingerX_ = x;
    stickFingerY_ = y;
}

void HudRenderer::releaseJoystick() {
    if (stickFinger_) {
        stickFinger_ = false;
        // Keeps the finger as the source for one more drawJoystick(), which then sees it lifted
        // and lets go. Without it the mouse would take over at once, and if its button were down
        // the stick would stay held.
        stickFingerLifted_ = true;
    }
}

void HudRenderer::drawJoystick() {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float radius = 0.11f * canvas_.height;
    const ImVec2 centre(canvas_.x + 0.12f * canvas_.width, canvas_.y + 0.76f * canvas_.height);
    const ImGuiIO& io = ImGui::GetIO();
    // A finger of its own, else the mouse (or the one finger SDL turns into the mouse).
    const bool finger = stickFinger_ || stickFingerLifted_;
    const float px = finger ? stickFingerX_ : io.MousePos.x;
    const float py = finger ? stickFingerY_ : io.MousePos.y;
    const bool down = finger ? stickFinger_ : ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool pressed = finger ? stickFinger_ && !joystickHeld_ : ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // Cleared after the reads above, so the lift is seen by exactly one frame.
    stickFingerLifted_ = false;
    const float dx = px - centre.x;
    const float dy = py - centre.y;
    // The mouse has to be pressed inside the circle to take hold. Once held, the pointer may leave
    // it and the stick still follows.
    if (!joystickHeld_ && pressed && (finger || dx * dx + dy * dy <= radius * radius)) {
        joystickHeld_ = true;
    }
    float x = 0, y = 0;
    Input& input = engine_.ensureSystem<Input>();
    if (joystickHeld_) {
        if (down) {
            x = dx / radius;
            y = dy / radius;
            const float length = std::sqrt(x * x + y * y);
            // Limits the deflection to the unit circle while keeping its direction. With radius
            // 100, a pull of 150 right and 200 up gives (1.5, -2), length 2.5, and so (0.6, -0.8);
            // "Vertical" becomes 0.8.
            if (length > 1) {
                x /= length;
                y /= length;
            }
        } else {
            // x and y are still 0 here, so the calls below centre the axes once on release. After
            // that they are not written until the stick is held again.
            joystickHeld_ = false;
        }
        // Screen y grows downwards; "Vertical" forwards is up.
        input.setAxis("Horizontal", x);
        input.setAxis("Vertical", -y);
        input.setAxis("Steering", x);
        input.setAxis("Throttle", -y);
    }
    list->AddCircleFilled(centre, radius, IM_COL32(255, 255, 255, 50), 40);
    list->AddCircle(centre, radius, IM_COL32(255, 255, 255, 120), 40, 3);
    // The knob moves by up to 0.6 of the radius and is 0.4 of it in size, so at full deflection it
    // just touches the rim.
    list->AddCircleFilled(ImVec2(centre.x + x * radius * 0.6f, centre.y + y * radius * 0.6f), radius * 0.4f,
                          IM_COL32(255, 255, 255, joystickHeld_ ? 190 : 120), 32);
}

void HudRenderer::drawFrameTime() {
    char text[256];
    const float ms = frameAverage_ * 1000;
    // The rate comes from the averaged time, 16.67 ms giving 60 fps; a time of zero prints 0
    // instead of dividing by it.
    std::snprintf(text, sizeof text, "%.2f ms  %.0f fps  %d draws  \"%s\"", ms, ms > 0 ? 1000 / ms : 0.0f, drawCalls_,
                  engine_.activeScene().c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float size = 16;
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, text);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The box adds 6 pixels left and right and 4 above and below the text, matching the text's
    // offset further down.
    frameTimeBox_ = freeSpot(extent.x + 12, extent.y + 8, display.x, display.y);
    const Item& box = frameTimeBox_;
    list->AddRectFilled(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height), IM_COL32(0, 0, 0, 170), 4);
    list->AddText(ImGui::GetFont(), size, ImVec2(box.x + 6, box.y + 4), IM_COL32(160, 255, 160, 255), text);
}

// Tries positions in steps of 8 pixels and returns the first where a box of this size overlaps no
// control that catches the pointer.
HudRenderer::Item HudRenderer::freeSpot(float width, float height, float displayWidth, float displayHeight) const {
    Item spot{ItemKind::Label};
    spot.width = width;
    spot.height = height;
    auto free = [&](float x, float y) {
        return std::none_of(items_.begin(), items_.end(), [&](const Item& item) {
            // Two boxes overlap when each begins before the other ends on both axes; boxes that
            // merely touch do not. The overlay's cover is left out because it spans the window and
            // would rule out every spot.
            return item.catchesPointer && item.kind != ItemKind::Overlay && x < item.x + item.width &&
                   x + width > item.x && y < item.y + item.height && y + height > item.y;
        });
    };
    // Along the top edge first, then the bottom one, then row by row.
    std::vector<float> rows{4, displayHeight - height - 4};
    // For a display 720 high and a box of 24 the rows are tried as 4, 692, 12, 20 and so on.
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
    // No spot is free, or the box is wider than the display: it goes to the top left corner, over
    // whatever is there.
    spot.x = spot.y = 4;
    return spot;
}

} // namespace errands
