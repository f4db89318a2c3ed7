/*
 * Gives ad networks a log of calls, a queue of timed callbacks, a shared cap on full-screen ads
 * and settings from one section of a JSON file. A callback enters the queue through schedule;
 * beforeUpdate takes out what is due and runs it through deliver, which logs an exception so that
 * the remaining callbacks still run. Settings are read key by key over values already in place, so
 * an absent or mistyped key leaves its default standing.
 */
#include "platform/adnetworks/AdNetworkBase.h"

#include "platform/adnetworks/FullScreenAdCap.h"
#include "platform/core/JsonInput.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace errands {

namespace {
// One counter for all networks, so the numbers give the order of calls across networks and not
// just within one.
std::atomic<std::uint64_t> g_callSequence{0};
} // namespace

// ---------------------------------------------------------------- behaviour file

const Json* AdBehaviourReader::find(const char* key) const {
    // A section that is not an object counts as having no keys, so reads from it change nothing
    // and log nothing.
    if (!section_.is_object()) {
        return nullptr;
    }
    auto it = section_.find(key);
    return it == section_.end() ? nullptr : &*it;
}

void AdBehaviourReader::wrong(const char* key, const char* expected) const {
    Log::error(where_ + "." + key + ": expected " + expected + "; the default is used");
}

void AdBehaviourReader::read(const char* key, bool& out) const {
    if (const Json* j = find(key)) {
        if (j->is_boolean()) {
            out = j->get<bool>();
        } else {
            wrong(key, "true or false");
        }
    }
}

void AdBehaviourReader::read(const char* key, float& out) const {
    if (const Json* j = find(key)) {
        if (j->is_number()) {
            out = j->get<float>();
        } else {
            wrong(key, "a number");
        }
    }
}

void AdBehaviourReader::read(const char* key, std::uint64_t& out) const {
    if (const Json* j = find(key)) {
        // Accepts only a non-negative integer: both -1 and 3.0 in the file keep the default.
        if (j->is_number_unsigned()) {
            out = j->get<std::uint64_t>();
        } else {
            wrong(key, "a whole number of 0 or more");
        }
    }
}

void AdBehaviourReader::read(const char* key, std::string& out) const {
    if (const Json* j = find(key)) {
        if (j->is_string()) {
            out = j->get<std::string>();
        } else {
            wrong(key, "a string");
        }
    }
}

void AdBehaviourReader::read(const char* key, std::vector<std::string>& out) const {
    if (const Json* j = find(key)) {
        // One wrong element rejects the whole list, so the default is never partly replaced.
        if (!j->is_array() || !std::all_of(j->begin(), j->end(), [](const Json& e) { return e.is_string(); })) {
            wrong(key, "an array of strings");
            return;
        }
        out = j->get<std::vector<std::string>>();
    }
}

void AdBehaviourReader::read(const char* key, std::vector<int>& out) const {
    if (const Json* j = find(key)) {
        // Compares in 64 bits before narrowing: 3000000000 is a whole number but does not fit a
        // 32-bit int, and it rejects the whole list.
        const auto isInt = [](const Json& e) {
            return e.is_number_integer() && e.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                   e.get<std::int64_t>() <= std::numeric_limits<int>::max();
        };
        if (!j->is_array() || !std::all_of(j->begin(), j->end(), isInt)) {
            wrong(key, "an array of whole numbers");
            return;
        }
        out = j->get<std::vector<int>>();
    }
}

// ---------------------------------------------------------------- network

AdNetworkBase::AdNetworkBase(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

AdNetworkBase::~AdNetworkBase() = default;

// Only asks the cap and logs its reason for refusing; the cap learns of an ad through
// noteFullScreenShown, which belongs after the ad is up.
bool AdNetworkBase::fullScreenAllowed(const std::string& what) {
    if (auto why = engine_.ensureSystem<FullScreenAdCap>().refusal()) {
        Log::info(name_ + " ad network: " + what + " held back: " + *why);
        return false;
    }
    return true;
}

void AdNetworkBase::noteFullScreenShown(ShownAd& ad) {
    FullScreenAdCap& cap = engine_.ensureSystem<FullScreenAdCap>();
    cap.noteShown();
    // The wait for the close control never outlasts the ad: a cap of 5 s on a 3 s ad gives 3 s.
    ad.closableAfter = std::min(cap.closableAfterSeconds(), ad.seconds);
}

// Unscaled time, so scheduled events and the close control still come due while the game's time
// scale is 0.
double AdNetworkBase::now() const {
    return engine_.time().unscaledTime();
}

std::vector<std::string> AdNetworkBase::callTexts() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_) {
        out.push_back(c.text);
    }
    return out;
}

// The call is logged before a set fault throws, so a failing call still shows up in callTexts.
void AdNetworkBase::record(std::string text) {
    calls_.push_back({++g_callSequence, name_ + ": " + std::move(text)});
    if (!fault_.empty()) {
        throw std::runtime_error(name_ + " ad network: " + fault_);
    }
}

// A negative delay counts as 0, and the running order number later separates events due at the
// same moment.
void AdNetworkBase::schedule(double seconds, std::function<void()> fn) {
    events_.push_back({now() + std::max(0.0, seconds), nextOrder_++, std::move(fn)});
}

void AdNetworkBase::deliver(const char* what, const std::function<void()>& fn) const {
    if (!fn) {
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(name_ + " ad network: " + what + ": " + e.what());
    }
}

bool AdNetworkBase::chance(float rate) {
    return draw() < rate;
}

void AdNetworkBase::beforeUpdate() {
    const double t = now();
    // Take out what is due first: what the callbacks schedule waits for a later frame.
    std::vector<Event> due;
    // Events still waiting move to the front and due ones to the back. The tolerance grows with
    // the due time: an event due at 100 s may run up to 0.00002 s early.
    auto split = std::stable_partition(events_.begin(), events_.end(), [&](const Event& e) {
        // The same float tolerance as the engine's waits, so 60 frames of 1/60 s make one second.
        return e.due - t > 2e-7 * std::max(1.0, e.due);
    });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
    // Must happen before any callback runs, because a callback may call schedule and so change
    // events_.
    events_.erase(split, events_.end());
    // Earliest first, then in the order scheduled: of two events due at 2.0 with orders 7 and 4,
    // the one with 4 runs first.
    std::sort(due.begin(), due.end(),
              [](const Event& a, const Event& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& e : due) {
        deliver("event", e.fn);
    }
    // Escape closes the ad once its close control is there, and goes no further: the game under it does not
    // also pause.
    Input& input = engine_.ensureSystem<Input>();
    // Asked after the callbacks, since one of them may have shown or closed an ad in this same
    // frame.
    if (shownAd() && shownAd()->closable(now()) && input.keyPressed(Key::Escape)) {
        input.consumeKey(Key::Escape);
        record("back key");
        closeShownAd();
    }
}

void AdNetworkBase::loadBehaviour(const std::function<void(const AdBehaviourReader&)>& apply) const {
    readBehaviourSection(engine_, name_, apply);
}

// Calls apply at most once, and only when the file parses and holds the section as an object. On
// every other path the caller's defaults stay as they are.
void readBehaviourSection(Engine& engine, const std::string& section,
                          const std::function<void(const AdBehaviourReader&)>& apply) {
    const auto file = engine.assets().root() / AdNetworkBase::kBehaviourFile;
    std::error_code ec;
    // A file that does not exist is a normal case and stays silent; another error, such as a
    // denied permission, is logged.
    if (!std::filesystem::exists(file, ec)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            Log::error("cannot read " + file.string() + ": " + ec.message() + "; the defaults of \"" + section +
                       "\" are used");
        }
        return;
    }
    std::ifstream in(file);
    Json all;
    try {
        all = parseJsonInput(in);
    } catch (const std::exception& e) {
        Log::error(file.string() + ": " + e.what() + "; the defaults of \"" + section + "\" are used");
        return;
    }
    if (!all.is_object()) {
        Log::error(file.string() + ": expected one object with a section per ad network");
        return;
    }
    auto it = all.find(section);
    if (it == all.end()) {
        return;
    }
    if (!it->is_object()) {
        Log::error(file.string() + ": " + section + ": expected an object; the defaults are used");
        return;
    }
    // The second argument becomes the start of each message, so a mistyped key reads as file,
    // section.key and the type expected.
    apply(AdBehaviourReader(*it, file.string() + ": " + section));
}

} // namespace errands
