/*
 * Draws the HUD through one borderless ImGui window over the display and turns pointer input into
 * clicks, toggles, text edits and stick axes. build runs a frame: it lays out the items, picks the
 * one item under the pointer, decides whether a press may count yet, then draws the items in
 * order. Clicks and edits are not carried out while drawing but queued in actions_, because the
 * layout holds plain pointers into the scene; applyActions runs them afterwards. An overlay,
 * either set by the program or made from a network's ad, covers everything else.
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
#include "platform/render/HudText.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ModalPanel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

namespace errands {

namespace {

ImU32 colorU32(Color c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

Color tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Used to pick readable ink: pure red gives 0.3 and counts as dark, pure green gives 0.59 and
// counts as light against the 0.5 limit.
float luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// A line being typed: what the label shows is the start of the text it is sized for.
bool typing(const TextLabel& label) {
    // "Hel" sized for "Hello" is being typed; the full "Hello" is not, since the lengths must
    // differ. Without a sizedFor text the answer is false.
    return label.text.size() < label.sizedFor.size() && label.sizedFor.compare(0, label.text.size(), label.text) == 0;
}

// The ad a network shows now, as the text of its card and what closes it.
template <class Network, class Shown> std::optional<Shown> adOf(Engine& engine, const char* networkTitle) {
    // No result while the engine has no such network or the network shows no ad, which lets
    // shownOverlay try the next one.
    Network* network = engine.system<Network>();
    if (!network || !network->shownAd()) {
        return std::nullopt;
    }
    const ShownAd& ad = *network->shownAd();
    // An ad since 100 that lasts 30 s has 17.6 s left at time 112.4, and the card says 18: seconds
    // are rounded up, so 0 appears only when the time is over.
    const double left = std::max(0.0, ad.since + ad.seconds - engine.time().unscaledTime());
    // What a player reads; the placement id means nothing to them.
    const bool vowel = !ad.kind.empty() && std::string_view("aeiouAEIOU").find(ad.kind[0]) != std::string_view::npos;
    char line[256];
    std::snprintf(line, sizeof line, "%s %s from the %s ad network\nIt ends by itself in %.0f s", vowel ? "An" : "A",
                  ad.kind.c_str(), networkTitle, std::ceil(left));
    const double now = engine.time().unscaledTime();
    const bool closable = ad.closable(now);
    char label[64];
    // This text is used only while the ad cannot be closed yet; after that the countdown would be
    // zero or negative and the fixed label takes its place.
    std::snprintf(label, sizeof label, "Close in %.0f s", std::ceil(ad.since + ad.closableAfter - now));
    return Shown{std::string("Advertisement\n") + line,
                 [&engine] {
                     // The network and its ad are looked up again because this runs later, from
                     // the action queue, when the ad may already have ended by itself.
                     if (Network* n = engine.system<Network>(); n && n->shownAd()) {
                         n->closeShownAd();
                     }
                 },
                 closable, closable ? std::string("Close (Esc)") : std::string(label)};
}

} // namespace

HudRenderer::HudRenderer(Engine& engine) : engine_(engine), layout_(engine) {}

// Until this is called pictures_ is null and images are drawn as coloured placeholders.
void HudRenderer::usePictures() {
    pictures_ = std::make_unique<HudPictures>(engine_.assets().root());
}

float HudRenderer::fittedTextSize(const std::string& text, float width, float height) {
    return HudText::fittedSize(text, width, height);
}

// Replaces an overlay that is already up without calling its onClose; clearOverlay drops it just
// as quietly. Only the close control runs the callback.
void HudRenderer::setOverlay(std::string text, std::function<void()> onClose) {
    overlay_ = {true, std::move(text), std::move(onClose)};
}

void HudRenderer::clearOverlay() {
    overlay_ = {};
}

void HudRenderer::applyActions() {
    // The queue is moved out first, so an action may queue another without disturbing this loop;
    // the new one waits for the next call. An exception is logged per action, and the rest still
    // run.
    auto actions = std::move(actions_);
    actions_.clear();
    for (auto& action : actions) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::error(std::string("hud: ") + e.what());
        }
    }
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
    // In AfterTouch mode a touch must have been seen and something steerable must be active, a
    // character controller or a vehicle input.
    if (!touchSeen_) {
        return false;
    }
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

// True in the frame the left button comes up over the same control it went down on. A press is
// ignored until the pointer has settled, and sliding off before the release gives false. The
// identity is only compared, never followed, so the overlay's control can pass the address of
// overlay_.
bool HudRenderer::pressedAndReleasedOn(const void* identity, bool hovered) {
    if (hovered && clock_ >= settledAt_ && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        pressed_ = identity;
    }
    return pressed_ == identity && hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left);
}

void HudRenderer::build(float width, float height, float frameSeconds) {
    // A running average that smooths the displayed time: at 16 ms, one frame of 36 ms moves it
    // only to 17 ms. The first frame is taken as it is.
    frameAverage_ = frameAverage_ <= 0 ? frameSeconds : frameAverage_ * 0.95f + frameSeconds * 0.05f;
    layout_.begin(width, height, canvasAspect_);
    layout_.addScene();
    // The stick depends on modalOpen, which addScene has just worked out, and it goes in before
    // the overlay so that the cover lies over it.
    placeJoystick();
    const std::optional<ShownOverlay> overlay = shownOverlay();
    if (overlay) {
        layout_.addOverlay(width, height);
    }
    // Who gets the pointer: the last element under it that catches it.
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui puts the pointer at -FLT_MAX when there is none.
    const bool pointerKnown = io.MousePos.x > -FLT_MAX / 2 && io.MousePos.y > -FLT_MAX / 2;
    const int top = pointerKnown ? layout_.topAt(io.MousePos.x, io.MousePos.y) : -1;
    pointerOverControl_ = top >= 0;
    // Must run before drawItems, whose controls check settledAt_ before they accept a press.
    settlePointer(top, frameSeconds);
    drawItems(width, height, top, overlay);
    // Forgotten only after all items were drawn, since each control compares itself with pressed_
    // in the very frame of the release.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        pressed_ = nullptr;
    }
}

// Guards against presses meant for something else: when a new control turns up under a pointer
// that has not moved, as when a panel opens there, presses are ignored for kSettleSeconds. The
// wait is measured on clock_, which adds up frame times and never runs backwards.
void HudRenderer::settlePointer(int top, float frameSeconds) {
    clock_ += std::max(frameSeconds, 0.0f);
    const ImVec2 at = ImGui::GetIO().MousePos;
    const Item* item = top >= 0 ? &layout_.items()[static_cast<std::size_t>(top)] : nullptr;
    // The ad's close control has no element of its own.
    const void* under = !item ? nullptr : item->element ? static_cast<const void*>(item->element) : &overlay_;
    // A finger's second tap lands a few points off the first.
    const bool still = std::abs(at.x - lastPointerX_) < 6 && std::abs(at.y - lastPointerY_) < 6;
    if (!still) {
        // Moved onto it: the player aims at what is there.
        settledAt_ = clock_;
    } else if (under != underPointer_ && under) {
        // Only a change to another control starts the wait. Staying on the same one does not renew
        // it, and empty space needs none.
        settledAt_ = clock_ + kSettleSeconds;
    }
    underPointer_ = under;
    lastPointerX_ = at.x;
    lastPointerY_ = at.y;
}

// The stick while something can be steered and no panel is open; once it goes, what it held is let go.
void HudRenderer::placeJoystick() {
    if (joystickWanted() && !layout_.modalOpen()) {
        layout_.addJoystick();
    } else if (joystickHeld_) {
        // Clearing the flag makes this happen once. Without the zeros the last direction would
        // stay on the axes, as drawJoystick no longer runs to reset them.
        joystickHeld_ = false;
        Input& input = engine_.ensureSystem<Input>();
        for (const char* axis : {"Horizontal", "Vertical", "Steering", "Throttle"}) {
            input.setAxis(axis, 0);
        }
    }
}

// The overlay set with setOverlay, else the ad a network shows.
std::optional<HudRenderer::ShownOverlay> HudRenderer::shownOverlay() {
    if (overlay_.active) {
        return ShownOverlay{overlay_.text, [this] {
                                // The callback is taken out before the overlay is cleared, as
                                // clearing would destroy it, and called last, so an overlay it
                                // sets itself stays up.
                                auto onClose = std::move(overlay_.onClose);
                                clearOverlay();
                                if (onClose) {
                                    onClose();
                                }
                            }};
    }
    // At most one ad is shown at a time; when several networks have one, this order decides.
    if (auto ad = adOf<VideoAdNetwork, ShownOverlay>(engine_, "Video")) {
        return ad;
    }
    if (auto placement = adOf<PlacementAdNetwork, ShownOverlay>(engine_, "Placement")) {
        return placement;
    }
    return adOf<MediationAdNetwork, ShownOverlay>(engine_, "Mediation");
}

void HudRenderer::drawItems(float width, float height, int top, const std::optional<ShownOverlay>& overlay) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    // Without padding or border the window's drawing area matches the display, so layout positions
    // can be used as they are. Both settings are popped after End.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##hud", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    const auto& items = layout_.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // At most one item is hovered, the topmost that catches the pointer, so a control beneath
        // another never lights up or reacts.
        const bool hovered = static_cast<int>(i) == top;
        if (item.kind == ItemKind::Overlay) {
            drawOverlay();
            const Item text = layout_.overlayText();
            HudText::block(ImGui::GetWindowDrawList(), overlay->text, text.x, text.y, text.width, text.height,
                           IM_COL32(255, 255, 255, 255));
        } else if (item.kind == ItemKind::Joystick) {
            drawJoystick();
        } else {
            drawItem(item, hovered, overlay ? &*overlay : nullptr);
            // The overlay's close control.
            if (item.kind == ItemKind::Button && !item.element && pressedAndReleasedOn(&overlay_, hovered) &&
                overlay->closable) {
                // The control is drawn while the ad cannot be closed yet, but a click on it then
                // does nothing.
                actions_.push_back(overlay->close);
            }
        }
    }
    if (showFrameTime_) {
        drawFrameTime();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

// A picture fills its rect as a cover does: scaled to the rect's larger side and cropped evenly, never stretched.
void HudRenderer::drawPicture(const Item& item, const HudPictures::Texture& picture, Color color) {
    const float rectAspect = item.width / std::max(item.height, 1.0f);
    const float pictureAspect = static_cast<float>(picture.width) / static_cast<float>(std::max(picture.height, 1));
    ImVec2 uv0(0, 0), uv1(1, 1);
    // The wider of the two shapes loses its sides: a 400 x 100 picture in a 200 x 100 rect keeps
    // half its width, u from 0.25 to 0.75. A square picture in the same rect keeps half its height
    // instead.
    if (pictureAspect > rectAspect) {
        const float keep = rectAspect / pictureAspect;
        uv0.x = (1 - keep) / 2;
        uv1.x = 1 - uv0.x;
    } else {
        const float keep = pictureAspect / rectAspect;
        uv0.y = (1 - keep) / 2;
        uv1.y = 1 - uv0.y;
    }
    ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture.id)),
                                         ImVec2(item.x, item.y), ImVec2(item.x + item.width, item.y + item.height), uv0,
                                         uv1, colorU32(color, item.alpha));
}

void HudRenderer::drawItem(const Item& item, bool hovered, const ShownOverlay* overlay) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    switch (item.kind) {
    case ItemKind::Image: {
        const auto& image = static_cast<const Image&>(*item.element);
        if (const HudPictures::Texture* picture = pictures_ ? pictures_->find(image.sprite) : nullptr) {
            drawPicture(item, *picture, image.color);
            break;
        }
        // The placeholder's colour comes from the sprite's name and is multiplied by the image's
        // own, so a white image leaves it unchanged and a transparent one stays transparent.
        const Color fill = tint(SceneRenderer::spriteColor(image.sprite), image.color);
        list->AddRectFilled(ImVec2(item.x, item.y), ImVec2(item.x + item.width, item.y + item.height),
                            colorU32(fill, item.alpha), std::min(item.width, item.height) * image.rounding);
        // The picture's name, small, until there is artwork.
        if (!image.sprite.empty() && item.width > 60 && item.height > 24) {
            const Color ink = luminance(fill) < 0.5f ? Color{1, 1, 1, 0.55f} : Color{0, 0, 0, 0.55f};
            list->AddText(ImGui::GetFont(), std::min(18.0f, item.height * 0.3f), ImVec2(item.x + 6, item.y + 4),
                          colorU32(ink, fill.a * item.alpha), image.sprite.c_str());
        }
        break;
    }
    case ItemKind::Label: {
        const auto& label = static_cast<const TextLabel&>(*item.element);
        // While a line is being typed the full text is handed over too, so the size is chosen for
        // the finished line and does not shrink as letters arrive.
        HudText::centred(list, label.text, item.x, item.y, item.width, item.height, 0.6f,
                         colorU32(label.color, item.alpha), true, typing(label) ? label.sizedFor : std::string());
        break;
    }
    case ItemKind::Button:
        // No element means the overlay's close control. It is drawn faded and without a hover
        // colour until closing is allowed.
        if (!item.element) {
            const bool closable = !overlay || overlay->closable;
            const bool down = closable && hovered && ImGui::IsMouseDown(ImGuiMouseButton_Left);
            const Color fill = down ? kButtonPressed : (closable && hovered) ? kButtonHover : kButtonFill;
            list->AddRectFilled(ImVec2(item.x, item.y), ImVec2(item.x + item.width, item.y + item.height),
                                colorU32(fill, closable ? 1.0f : 0.5f), item.height * 0.2f);
            HudText::centred(list, overlay ? overlay->closeLabel : std::string("Close"), item.x, item.y, item.width,
                             item.height, 0.45f, colorU32(kButtonText, closable ? 1.0f : 0.6f), false);
            break;
        }
        drawButton(item, static_cast<const Button&>(*item.element), hovered);
        break;
    case ItemKind::Toggle:
        drawToggle(item, static_cast<const Toggle&>(*item.element), hovered);
        break;
    case ItemKind::InputField: {
        // ImGui does its own hit test for text fields and knows nothing of the layout's order. A
        // field under another control is therefore marked as covered here, and drawField disables
        // it.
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

// Draws the button and queues its click. The pressed colour needs the press to have started on
// this very button, so dragging a held pointer onto it shows only the hover colour.
void HudRenderer::drawButton(const Item& item, const Button& button, bool hovered) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const bool live = item.interactable;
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
    // Only direct children are looked at, and only an active label with text counts.
    for (int i = 0; i < button.object().childCount() && !childLabel; ++i) {
        const TextLabel* t = button.object().child(i)->getComponent<TextLabel>();
        childLabel = t && t->isActiveAndEnabled() && !t->text.empty();
    }
    // With child labels the button's own text gets the band from 58 to 98 percent of the height: a
    // button 100 high at y 200 has its title between 258 and 298.
    if (childLabel) {
        // One size for every such title (a row of cards): a long one wraps rather than shrinks.
        HudText::centred(list, button.label, item.x, item.y + item.height * 0.58f, item.width, item.height * 0.4f,
                         0.45f, colorU32(ink, item.alpha), false, {}, 0.45f);
    } else {
        HudText::centred(list, button.label, item.x, item.y, item.width, item.height, 0.45f, colorU32(ink, item.alpha),
                         false);
    }
    // A press on a greyed button is a click too: the button says why it refuses (onRefused).
    if ((live || item.refusable) && pressedAndReleasedOn(&button, hovered)) {
        // The click runs after drawing, and an action queued before it may have destroyed the
        // button. The Ref is checked then, where a plain pointer could dangle.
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
    // A toggle 40 high and 200 wide gets a box of 28, set in by 6 from the left and the top, and
    // its label starts at 42. A narrow item limits the box to its own width.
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
        // Text width grows in step with font size, so one division is enough: a label 200 wide at
        // size 20 fits 150 at size 15. Shorter labels keep their size.
        if (extent.x > textWidth) {
            size *= textWidth / extent.x;
        }
        list->AddText(font, size, ImVec2(textX, item.y + (item.height - size) / 2),
                      colorU32(toggle.labelColor, item.alpha), toggle.label.c_str());
    }
    if (live && pressedAndReleasedOn(&toggle, hovered)) {
        Ref<Toggle> target(const_cast<Toggle*>(&toggle));
        actions_.push_back([target] {
            // The new state is worked out when the action runs, not when it is queued, so it flips
            // whatever value the toggle holds by then. A toggle switched off in between is left
            // alone.
            if (Toggle* t = target.get(); t && t->isActiveAndEnabled()) {
                ComponentHooks::guarded(*t, "toggle", [t] { t->setIsOn(!t->isOn); });
            }
        });
    }
}

// Keeps the text being typed in edits_, keyed by the field's address, apart from the scene's own
// text. The scene learns of it only through endEdit, once the edit is finished.
void HudRenderer::drawField(const Item& item, const InputField& field, bool covered) {
    const void* id = &field;
    std::string& buffer = edits_.try_emplace(id, field.text).first->second;
    ImFont* font = ImGui::GetFont();
    const float size = std::max(8.0f, item.height * 0.5f);

    ImGui::PushID(id);
    // InputText takes its font size from the window, so the scale is set for this field: one 40
    // high wants 20, about 1.54 times a 13 point font. It goes back to 1 below, or the window's
    // next text would be scaled as well.
    ImGui::SetWindowFontScale(size / font->FontSize);
    ImGui::SetCursorScreenPos(ImVec2(item.x, item.y));
    // The vertical padding fills the frame up to the item's height: 10 above, 20 of text and 10
    // below make 40.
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
    // Both queries concern the last item submitted, so they must come right after InputText.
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
        // The text is copied into the action, because the buffer is erased a few lines below,
        // before the action runs.
        actions_.push_back([target, text = buffer] {
            if (InputField* f = target.get()) {
                ComponentHooks::guarded(*f, "end edit", [f, &text] { f->endEdit(text); });
            }
        });
    }
    // Away from the keyboard the field shows what the scene holds.
    if (finished || !active) {
        edits_.erase(id);
    }
}

// The dimmed display and the card.
void HudRenderer::drawOverlay() {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The dimming covers the whole display, while the card is placed on the canvas and keeps its
    // shape on any screen.
    list->AddRectFilled(ImVec2(0, 0), ImGui::GetIO().DisplaySize, colorU32(kOverlayFill));
    const Item card = layout_.overlayCard();
    list->AddRectFilled(ImVec2(card.x, card.y), ImVec2(card.x + card.width, card.y + card.height),
                        colorU32(kOverlayCard), card.height * 0.04f);
}

void HudRenderer::holdJoystick(float x, float y) {
    stickFinger_ = true;
    stickFingerX_ = x;
    stickFingerY_ = y;
}

// The lifted flag keeps the finger as the source for one more drawJoystick, which then sees it as
// up and centres the stick. A release without a held finger changes nothing.
void HudRenderer::releaseJoystick() {
    if (stickFinger_) {
        stickFinger_ = false;
        stickFingerLifted_ = true;
    }
}

// Reads the stick's pointer, writes the axes and draws. Once held, the stick follows the pointer
// even outside its circle, until the release.
void HudRenderer::drawJoystick() {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float radius = layout_.joystickRadius();
    const ImVec2 centre(layout_.joystickX(), layout_.joystickY());
    const ImGuiIO& io = ImGui::GetIO();
    // A finger of its own, else the mouse (or the one finger SDL turns into the mouse).
    const bool finger = stickFinger_ || stickFingerLifted_;
    const float px = finger ? stickFingerX_ : io.MousePos.x;
    const float py = finger ? stickFingerY_ : io.MousePos.y;
    const bool down = finger ? stickFinger_ : ImGui::IsMouseDown(ImGuiMouseButton_Left);
    // A finger has no click event here, so its first frame counts as the press: it is down and the
    // stick is not held yet.
    const bool pressed = finger ? stickFinger_ && !joystickHeld_ : ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    stickFingerLifted_ = false;
    const float dx = px - centre.x;
    const float dy = py - centre.y;
    // A finger reported through holdJoystick is not tested against the circle; the mouse must go
    // down inside it.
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
            // Beyond the rim only the direction counts: an offset of (1.5, 2) radii has length 2.5
            // and becomes (0.6, 0.8). Inside the circle the tilt stays proportional.
            if (length > 1) {
                x /= length;
                y /= length;
            }
        } else {
            // x and y are still 0 here, so the writes below centre the axes in the frame of the
            // release. In later frames the stick leaves them alone, so other input can use them.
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
    // The knob travels 0.6 of the radius and is 0.4 of it in size, so at full tilt it just touches
    // the rim.
    list->AddCircleFilled(ImVec2(centre.x + x * radius * 0.6f, centre.y + y * radius * 0.6f), radius * 0.4f,
                          IM_COL32(255, 255, 255, joystickHeld_ ? 190 : 120), 32);
}

void HudRenderer::drawFrameTime() {
    char text[256];
    const float ms = frameAverage_ * 1000;
    std::snprintf(text, sizeof text, "%.2f ms  %.0f fps  %d draws  \"%s\"", ms, ms > 0 ? 1000 / ms : 0.0f, drawCalls_,
                  engine_.activeScene().c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float size = 16;
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, text);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The box is placed anew each frame for the text's current size, with 6 points to spare at the
    // sides and 4 above and below, so it moves away when a control appears beneath it.
    frameTimeBox_ = layout_.freeSpot(extent.x + 12, extent.y + 8, display.x, display.y);
    const Item& box = frameTimeBox_;
    list->AddRectFilled(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height), IM_COL32(0, 0, 0, 170), 4);
    list->AddText(ImGui::GetFont(), size, ImVec2(box.x + 6, box.y + 4), IM_COL32(160, 255, 160, 255), text);
}

} // namespace errands
