#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace errands {

// A full-screen ad on the screen. The window draws it as an overlay with a close control (which calls the
// network's closeShownAd); headless, it closes by itself `seconds` after `since`.
struct ShownAd {
    std::string network;      // "video", "placement", "mediation"
    std::string kind;         // "video", "interstitial", "rewarded video"
    std::string placement;    // the placement or ad unit it was shown for
    double since = 0;         // unscaled seconds of the engine clock
    double seconds = 0;       // how long it stays up unless closed earlier
    double closableAfter = 0; // its close control comes this long after `since`

    bool closable(double now) const { return now >= since + closableAfter; }
};

// One event of an SDK that several listeners may subscribe to; fire() calls them in subscription order. A
// listener with an owner is skipped once the owner is gone, and one that throws is logged without stopping the
// others.
template <class... Args> class AdEvent {
public:
    explicit AdEvent(std::string name) : name_(std::move(name)) {}

    void subscribe(const Object& owner, std::function<void(Args...)> fn) {
        prune();
        listeners_.push_back({owner.lifeToken(), true, std::move(fn)});
    }
    void subscribe(std::function<void(Args...)> fn) {
        prune();
        listeners_.push_back({{}, false, std::move(fn)});
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) {
            n += (!l.hasOwner || !l.owner.expired()) ? 1 : 0;
        }
        return n;
    }
    void clear() { listeners_.clear(); }

    void fire(Args... args) const {
        // A listener may subscribe more; they hear the next firing.
        const auto listeners = listeners_;
        for (const auto& l : listeners) {
            if (l.hasOwner && l.owner.expired()) {
                continue;
            }
            try {
                l.fn(args...);
            } catch (const std::exception& e) {
                Log::error(name_ + ": " + e.what());
            }
        }
    }

private:
    struct Listener {
        std::weak_ptr<void> owner;
        bool hasOwner = false;
        std::function<void(Args...)> fn;
    };
    void prune() {
        std::erase_if(listeners_, [](const Listener& l) { return l.hasOwner && l.owner.expired(); });
    }

    std::string name_;
    std::vector<Listener> listeners_;
};

// Reads one network's section of the ad networks' behaviour file; a value of the wrong kind is logged with the
// file and the key and leaves the default.
class AdBehaviourReader {
public:
    AdBehaviourReader(const Json& section, std::string where) : section_(section), where_(std::move(where)) {}
    void read(const char* key, bool& out) const;
    void read(const char* key, float& out) const;
    void read(const char* key, std::uint64_t& out) const;
    void read(const char* key, std::string& out) const;
    void read(const char* key, std::vector<std::string>& out) const;
    void read(const char* key, std::vector<int>& out) const;

private:
    const Json* find(const char* key) const;
    void wrong(const char* key, const char* expected) const;

    const Json& section_;
    std::string where_;
};

// Reads one section of the ad networks' behaviour file (AdNetworkBase::kBehaviourFile in the asset root) and hands
// it to `apply`; a missing file or section leaves the defaults, a broken file is logged.
void readBehaviourSection(Engine& engine, const std::string& section,
                          const std::function<void(const AdBehaviourReader&)>& apply);

// What the simulated ad SDKs share. Events are delivered on the main thread at the start of a frame (the system
// runs before the component updates), never inside the call that caused them: an event scheduled with 0 seconds
// comes on the next frame. SDK clocks run on unscaled time, so an ad goes on while the game is paused. Random
// outcomes come from the network's own seeded source, so a behaviour with rates of 0 or 1 scripts every case.
// Every call the game makes is recorded (never with a secret) for tests and the window's debug view.
class AdNetworkBase : public EngineSystem {
public:
    struct Call {
        std::uint64_t sequence; // across all networks, in call order
        std::string text;       // "<network>: <call>", e.g. "placement: load interstitial 1234_5678"
    };

    AdNetworkBase(Engine& engine, std::string name);
    ~AdNetworkBase() override;
    int order() const override { return 300; }
    void beforeUpdate() override;

    const std::string& name() const { return name_; }
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callTexts() const;
    void clearCalls() { calls_.clear(); }
    std::size_t pendingEvents() const { return events_.size(); }

    // The full-screen ad this network shows now, and the player's close control (which the back key also
    // presses, once the ad may be closed).
    virtual const std::optional<ShownAd>& shownAd() const = 0;
    virtual void closeShownAd() = 0;

    // The behaviour file in the asset root: one section per network.
    static constexpr const char* kBehaviourFile = "adnetworks.json";

protected:
    Engine& engine() const { return engine_; }
    double now() const;
    // Whether the shared cap (FullScreenAdCap) lets a full-screen ad come now; logged when it does not.
    bool fullScreenAllowed(const std::string& what);
    // The network put `ad` on the screen: the cap counts it and says when it may be closed.
    void noteFullScreenShown(ShownAd& ad);
    // Records a call of the game; with a fault set, the call then throws (a broken SDK).
    void record(std::string text);
    void setFault(std::string fault) { fault_ = std::move(fault); }
    // Runs `fn` on the first frame at least `seconds` of unscaled time later (0 or less: the next frame).
    void schedule(double seconds, std::function<void()> fn);
    // Calls a callback of the game, logging what it throws ("<network> ad network: <what>: <message>").
    void deliver(const char* what, const std::function<void()>& fn) const;
    void reseed(std::uint64_t seed) { random_.seed(seed); }
    // True with probability `rate` (always for 1, never for 0); draws once either way.
    bool chance(float rate);
    // A uniform draw in [0, 1).
    float draw() { return random_.value(); }
    template <class T> T pick(const std::vector<T>& options, T fallback) {
        if (options.empty()) {
            return fallback;
        }
        return options[static_cast<std::size_t>(random_.range(0, static_cast<int>(options.size())))];
    }
    // Reads this network's section of the behaviour file and hands it to `apply`; a missing file or section
    // leaves the defaults, a broken file is logged.
    void loadBehaviour(const std::function<void(const AdBehaviourReader&)>& apply) const;

private:
    struct Event {
        double due;
        std::uint64_t order;
        std::function<void()> fn;
    };

    Engine& engine_;
    std::string name_;
    Random random_{1};
    std::vector<Event> events_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Call> calls_;
    std::string fault_;
};

} // namespace errands
