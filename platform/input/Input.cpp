/*
 * Queues key, virtual button and pointer events as they are fed, then replays them in order at the
 * start of a frame to work out what is held and what went down. Queries read that settled state,
 * so it does not shift while a frame's components run, apart from a consumed key. Axis values and
 * the pointer position skip the queue and are stored at once. After the replay, pressed shortcut
 * keys are turned into clicks on UI buttons.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/ui/UiElements.h"

#include <algorithm>
#include <vector>

namespace errands {

// The pressed sets last one frame and are emptied first; the held sets carry over. A down event
// for something already held adds no press, so a repeating key presses once. Down then up in one
// batch leaves pressed true and held false.
void Input::beforeUpdate() {
    pressed_.fill(false);
    buttonsPressed_.clear();
    pointerPressed_ = false;
    // A press and release between two frames still counts as a press in the next one.
    for (const auto& e : pending_) {
        switch (e.kind) {
        case EventKind::KeyDown:
            if (!held_[index(e.key)]) {
                pressed_[index(e.key)] = true;
            }
            held_[index(e.key)] = true;
            break;
        case EventKind::KeyUp:
            held_[index(e.key)] = false;
            break;
        case EventKind::ButtonDown:
            if (!buttonsHeld_.count(e.button)) {
                buttonsPressed_.insert(e.button);
            }
            buttonsHeld_.insert(e.button);
            break;
        case EventKind::ButtonUp:
            buttonsHeld_.erase(e.button);
            break;
        case EventKind::PointerDown:
            if (!pointerHeld_) {
                pointerPressed_ = true;
            }
            pointerHeld_ = true;
            break;
        case EventKind::PointerUp:
            pointerHeld_ = false;
            break;
        }
    }
    // Emptied before the shortcuts run, so anything a click handler feeds stays queued for the
    // next frame.
    pending_.clear();
    clickShortcuts();
}

const char* Input::shortcutName(Key key) {
    // Has no "1", just as the enum has no Alpha1 between Alpha0 and Alpha2: Alpha2 is one past
    // Alpha0 and gives entry 1, "2". The two orders must change together.
    static constexpr const char* kDigits[] = {"0", "2", "3", "4", "5", "6", "7", "8", "9"};
    switch (key) {
    case Key::Alpha1:
        return "1";
    case Key::Backspace:
        return "Backspace";
    case Key::Enter:
        return "Enter";
    default:
        if (key >= Key::Alpha0 && key <= Key::Alpha9) {
            return kDigits[index(key) - index(Key::Alpha0)];
        }
        return nullptr;
    }
}

void Input::clickShortcuts() {
    std::vector<Ref<Button>> buttons;
    for (std::size_t k = 0; k < pressed_.size(); ++k) {
        const char* name = pressed_[k] ? shortcutName(static_cast<Key>(k)) : nullptr;
        if (!name) {
            continue;
        }
        // The scene is searched on the first shortcut press, so frames without one skip the
        // search.
        if (buttons.empty()) {
            for (Button* b : engine_.findComponents<Button>()) {
                if (!b->key.empty()) {
                    buttons.emplace_back(b);
                }
            }
        }
        // The first that takes it: a panel over the pad holds its keys as it holds the pointer.
        for (const Ref<Button>& ref : buttons) {
            // Looked up afresh for each key, as an earlier click in this loop may have changed
            // which buttons exist or take clicks.
            if (Button* b = ref.get(); b && b->key == name && b->takesClicks()) {
                b->click();
                break;
            }
        }
    }
}

// Opposite keys cancel to 0, and two keys for the same side count once: A with Left gives -1, not
// -2. Unknown names give 0, so axis() can still serve them from setAxis.
float Input::keyAxis(std::string_view name) const {
    auto pair = [this](Key negA, Key negB, Key posA, Key posB) {
        float v = 0;
        v -= (held_[index(negA)] || held_[index(negB)]) ? 1.0f : 0.0f;
        v += (held_[index(posA)] || held_[index(posB)]) ? 1.0f : 0.0f;
        return v;
    };
    if (name == "Horizontal" || name == "Steering") {
        return pair(Key::A, Key::Left, Key::D, Key::Right);
    }
    if (name == "Vertical" || name == "Throttle") {
        return pair(Key::S, Key::Down, Key::W, Key::Up);
    }
    if (name == "CameraTurn") {
        return pair(Key::Q, Key::Q, Key::E, Key::E);
    }
    return 0;
}

// Keys and the fed value add up before the clamp: D held with -0.4 fed gives 0.6, with 0.5 fed
// gives 1.
float Input::axis(std::string_view name) const {
    float v = keyAxis(name);
    if (auto it = axes_.find(std::string(name)); it != axes_.end()) {
        v += it->second;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

bool Input::buttonHeld(std::string_view name) const {
    if (name == "Jump" && held_[index(Key::Space)]) {
        return true;
    }
    return buttonsHeld_.count(std::string(name)) > 0;
}

bool Input::buttonPressed(std::string_view name) const {
    if (name == "Jump" && pressed_[index(Key::Space)]) {
        return true;
    }
    return buttonsPressed_.count(std::string(name)) > 0;
}

// The value stays until it is set again, so a source must feed 0 when its stick is let go.
void Input::setAxis(std::string_view name, float value) {
    axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::pressKey(Key key) {
    pending_.push_back({EventKind::KeyDown, key, {}});
}
void Input::releaseKey(Key key) {
    pending_.push_back({EventKind::KeyUp, key, {}});
}
void Input::tapKey(Key key) {
    pressKey(key);
    releaseKey(key);
}

void Input::pressButton(std::string_view name) {
    pending_.push_back({EventKind::ButtonDown, Key::Count, std::string(name)});
}
void Input::releaseButton(std::string_view name) {
    pending_.push_back({EventKind::ButtonUp, Key::Count, std::string(name)});
}
void Input::tapButton(std::string_view name) {
    pressButton(name);
    releaseButton(name);
}

void Input::setPointerPosition(Vec2 viewport) {
    pointer_ = viewport;
}
void Input::pressPointer() {
    pending_.push_back({EventKind::PointerDown, Key::Count, {}});
}
void Input::releasePointer() {
    pending_.push_back({EventKind::PointerUp, Key::Count, {}});
}
void Input::tapPointer() {
    pressPointer();
    releasePointer();
}

// Acts during the call instead of waiting in the queue. The result is false when the path has no
// button, else whatever click() returns.
bool Input::clickButton(std::string_view objectPath) {
    SceneObject* o = engine_.findPath(objectPath);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b) {
        Log::warning("input: no button at " + inQuotes(objectPath));
        return false;
    }
    return b->click();
}

} // namespace errands
