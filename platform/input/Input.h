#pragma once

#include "platform/core/Engine.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace errands {

struct Vec2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Vec2&) const = default;
};

enum class Key {
    Alpha1, // digit one of the main row
    Escape, // also the device's back key
    Space,
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Q,
    E,
    Alpha0, // the other digits of the main row (and of the number pad)
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Backspace,
    Enter,
    Count
};

// What the player plays with, as last seen: the help names its controls.
enum class InputDevice { Keyboard, Pad, Touch };

// The frame's input: named axes, keys, virtual buttons and the primary pointer.
// Fed by an input source (the window, or scripts in tests and the autoplay player);
// what is fed between two frames takes effect when the next frame reads input.
//
// Axes: "Horizontal" and "Vertical" walk (A/D, W/S and the arrow keys add to what setAxis gives),
// "Throttle" and "Steering" drive (the same keys), "CameraTurn" turns the walking camera round her (Q and E).
// Values are clamped to [-1, 1].
// Virtual buttons: "Jump" (the space key presses it too).
// Shortcuts: a key pressed clicks the first UI button whose `key` names it ("0".."9", "Backspace", "Enter") that
// takes clicks then, as a click of the pointer would; one button per press.
class Input : public EngineSystem {
public:
    explicit Input(Engine& engine) : engine_(engine) {}
    int order() const override { return 0; }
    void beforeUpdate() override;

    // ---- Queries for the current frame
    float axis(std::string_view name) const;
    bool keyHeld(Key key) const { return held_[index(key)]; }
    // Went down during this frame.
    bool keyPressed(Key key) const { return pressed_[index(key)]; }
    // A system before the components took this frame's press of `key`: they do not see it.
    void consumeKey(Key key) { pressed_[index(key)] = false; }
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    // Primary pointer (mouse button 0 or a touch), in viewport coordinates: (0,0) top-left, (1,1) bottom-right.
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerPressed() const { return pointerPressed_; }
    InputDevice device() const { return device_; }
    // The name a button's `key` gives this key, or nullptr when it is no shortcut.
    static const char* shortcutName(Key key);

    // ---- Feeding
    void setAxis(std::string_view name, float value);
    void pressKey(Key key);
    void releaseKey(Key key);
    // Down for exactly one frame.
    void tapKey(Key key);
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    void tapButton(std::string_view name);
    void setPointerPosition(Vec2 viewport);
    void pressPointer();
    void releasePointer();
    void tapPointer();
    void noteDevice(InputDevice device) { device_ = device; }
    // Clicks the UI button at an object path at once, as the player would (only if it is live and interactable).
    bool clickButton(std::string_view objectPath);

private:
    enum class EventKind { KeyDown, KeyUp, ButtonDown, ButtonUp, PointerDown, PointerUp };
    struct Event {
        EventKind kind;
        Key key = Key::Count;
        std::string button;
    };
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    float keyAxis(std::string_view name) const;
    void clickShortcuts();

    Engine& engine_;
    std::vector<Event> pending_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> pressed_{};
    std::unordered_map<std::string, float> axes_;
    std::unordered_set<std::string> buttonsHeld_;
    std::unordered_set<std::string> buttonsPressed_;
    Vec2 pointer_{0.5f, 0.5f};
    bool pointerHeld_ = false;
    bool pointerPressed_ = false;
    InputDevice device_ = InputDevice::Keyboard;
};

} // namespace errands
