/*
 * Types lines into the dialogue label piece by piece and moves a line from the panel to the
 * objective bar once it has been read or the player moves. typeLine stops the previous typewriter,
 * resets the shared state and starts loadLetter, which sets typedAt_ when the line is whole and
 * then runs the callback. update combines that mark, the input axes and the animator's "Open"
 * parameter to choose between panel and bar. A non-empty objective_ means there is a line to keep
 * on screen; endLine and StopDialog clear it.
 */
#include "activities/DialogueManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace errands {

namespace {

// One step of the typewriter: a UTF-16 code unit of the line, and the UTF-8 text it adds to the label. The first
// unit of a surrogate pair adds nothing and the second adds the whole character, so the label never holds half
// of one.
struct Unit {
    std::string text;
};

// Picks the shortest encoding by range: one byte below 0x80, two below 0x800, three below 0x10000,
// otherwise four. For example, 0xE9 becomes the bytes C3 A9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<Unit> utf16Units(const std::string& s) {
    std::vector<Unit> units;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the sequence length; 0 marks a byte that cannot start a character,
        // such as a continuation byte on its own.
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        std::uint32_t cp = 0xFFFD;
        // The length test keeps the loop below from reading past the end when the text stops in
        // the middle of a character.
        bool valid = length > 0 && i + length <= s.size();
        if (valid) {
            cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
            for (std::size_t k = 1; k < length; ++k) {
                const auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (!valid) {
            // A broken byte shows as the replacement character, one unit long.
            cp = 0xFFFD;
            // Only the bad byte is skipped, so decoding resumes at the next one: E2 82 41 gives
            // two replacement characters and then "A".
            length = 1;
        }
        std::string text;
        appendUtf8(text, cp);
        // Such a character takes two units and so two typing steps, 0.08 seconds instead of 0.04.
        if (cp >= 0x10000) {
            units.push_back({""});
        }
        units.push_back({std::move(text)});
        i += length;
    }
    return units;
}

} // namespace

void DialogueManager::awake() {
    claimLastCreated(instance, *this);
    if (SceneObject* panel = DialoguePanel.get()) {
        DialogueAnimator = Ref<Animator>(panel->getComponent<Animator>());
    }
}

bool DialogueManager::hasAnimator() const {
    if (DialogueAnimator) {
        return true;
    }
    const SceneObject* panel = DialoguePanel.get();
    Log::error(identify() + ": the dialogue panel" + (panel ? " \"" + panel->path() + "\"" : std::string()) +
               " has no Animator: it cannot open or close");
    return false;
}

void DialogueManager::setOpen(bool open) {
    if (hasAnimator()) {
        DialogueAnimator->setBool("Open", open);
    }
}

void DialogueManager::typeLine(std::string sentence, std::function<void()> typed, std::string taskName) {
    // The old typewriter is stopped by its own name before typing_ is overwritten, since the new
    // line may run under a different name.
    if (!typing_.empty()) {
        stopTasks(typing_);
    }
    // All state is set before startTask because an empty line finishes inside that call, and its
    // callback may already start another line.
    typing_ = taskName;
    objective_ = sentence;
    typedAt_ = -1;
    startTask(std::move(taskName), loadLetter(std::move(sentence), std::move(typed)));
}

Task DialogueManager::loadLetter(std::string sentence, std::function<void()> typed) {
    Dialogue->text = "";
    // Sized for the whole line from its first letter, so it does not shrink as it is typed.
    Dialogue->sizedFor = sentence;
    const std::vector<Unit> units = utf16Units(sentence);
    for (const Unit& unit : units) {
        // Read back what the label holds now (a scene event may have written it meanwhile).
        std::string current = Dialogue->text;
        current += unit.text;
        Dialogue->text = current;
        co_await waitSeconds(0.04f);
    }
    // Writes the complete line again, replacing whatever else was put on the label while it was
    // typed.
    Dialogue->text = sentence;
    // Set before the callback: if that starts a new line, typeLine resets this to -1, and setting
    // it afterwards would mark the new line as already typed.
    typedAt_ = clock_;
    if (typed) {
        typed();
    }
    co_await nextFrame();
}

void DialogueManager::ShowObjectives(std::string Objectives) {
    typeLine(std::move(Objectives));
    // The f suffix selects the timed overload; a plain 4 would convert equally well to bool and
    // float and not compile.
    ShowInfoPanel(4.0f);
}

void DialogueManager::ShowNextObjectives(std::string Objectives) {
    typeLine(std::move(Objectives));
    ShowInfoPanel(true);
}

void DialogueManager::ShowInfoPanel() {
    if (hasAnimator()) {
        setOpen(!DialogueAnimator->getBool("Open"));
    }
}

void DialogueManager::ShowInfoPanel(bool b) {
    setOpen(b);
}

void DialogueManager::ShowInfoPanel(float t) {
    startTask("ShowDialog", ShowDialog(t));
}

void DialogueManager::ShowDialoguePanel() {
    startTask("ShowDialog", ShowDialogUntilStopped());
}

void DialogueManager::StopDialog() {
    stopTasks("ShowDialog");
    setOpen(false);
    objective_.clear();
}

void DialogueManager::endLine(const std::string& typewriter) {
    // A step that ends after another line has started must not clear the newer objective.
    if (typewriter == typing_) {
        objective_.clear();
    }
}

bool DialogueManager::moving() const {
    const Input* input = engine().system<Input>();
    if (!input) {
        return false;
    }
    for (const char* axis : {"Horizontal", "Vertical", "Throttle", "Steering"}) {
        if (input->axis(axis) != 0) {
            return true;
        }
    }
    return false;
}

void DialogueManager::update() {
    clock_ += engine().time().deltaTime();
    if (!DialogueAnimator) {
        return;
    }
    bool open = DialogueAnimator->getBool("Open");
    // A line finished at clock 10 counts as read at 13. Without the first test, the -1 of a line
    // still being typed would pass as an early finish time.
    const bool read = typedAt_ >= 0 && clock_ - typedAt_ >= kReadSeconds;
    if (open && !objective_.empty() && (read || moving())) {
        // Drops a pending timed close, which could otherwise shut the panel after it has been
        // opened again for a later line.
        stopTasks("ShowDialog");
        setOpen(false);
        // Keeps the local copy current, so the bar appears in the same frame as the panel is told
        // to close.
        open = false;
    }
    const bool line = !open && !objective_.empty();
    if (SceneObject* bar = ObjectiveBar.get(); bar && bar->activeSelf() != line) {
        bar->setActive(line);
    }
    if (TextLabel* label = ObjectiveLine.get()) {
        // What is typed so far, in the size of the whole line.
        label->text = line ? Dialogue->text : std::string();
        label->sizedFor = typedAt_ < 0 ? objective_ : std::string();
    }
}

Task DialogueManager::ShowDialog(float t) {
    setOpen(true);
    co_await waitSeconds(t);
    setOpen(false);
}

Task DialogueManager::ShowDialogUntilStopped() {
    setOpen(true);
    // Never resumes by itself; the task stays under the name "ShowDialog" until stopTasks removes
    // it.
    co_await waitSeconds(std::numeric_limits<float>::infinity());
}

void DialogueManager::describe(TypeBuilder<DialogueManager>& t) {
    t.field("Dialogue", &DialogueManager::Dialogue)
        .field("DialoguePanel", &DialogueManager::DialoguePanel)
        .field("ObjectiveBar", &DialogueManager::ObjectiveBar)
        .field("ObjectiveLine", &DialogueManager::ObjectiveLine)
        .op("ShowObjectives", &DialogueManager::ShowObjectives)
        .op("ShowNextObjectives", &DialogueManager::ShowNextObjectives)
        .op("ShowInfoPanel", static_cast<void (DialogueManager::*)()>(&DialogueManager::ShowInfoPanel))
        .op("ShowInfoPanel", static_cast<void (DialogueManager::*)(bool)>(&DialogueManager::ShowInfoPanel))
        .op("ShowInfoPanel", static_cast<void (DialogueManager::*)(float)>(&DialogueManager::ShowInfoPanel))
        .op("ShowDialoguePanel", &DialogueManager::ShowDialoguePanel)
        .op("StopDialog", &DialogueManager::StopDialog);
}

} // namespace errands
