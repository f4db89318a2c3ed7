#pragma once

#include "platform/core/Engine.h"

#include <algorithm>
#include <vector>

namespace errands {

// The live components of one type (enabled, on an object active in the hierarchy), kept up to date by the
// components' own onEnable and onDisable, so a question asked every frame ("which panel is on top?") looks at
// these few instead of walking the whole scene.
template <class T> class LiveComponents final : public EngineSystem {
public:
    explicit LiveComponents(Engine&) {}

    static void add(T& c) { c.engine().template ensureSystem<LiveComponents>().items_.push_back(&c); }
    static void remove(T& c) {
        if (auto* self = c.engine().template system<LiveComponents>()) {
            auto& v = self->items_;
            v.erase(std::remove(v.begin(), v.end(), &c), v.end());
        }
    }
    // In the order they became live.
    static const std::vector<T*>& of(const Engine& engine) {
        static const std::vector<T*> none;
        const auto* self = engine.template system<LiveComponents>();
        return self ? self->items_ : none;
    }

private:
    std::vector<T*> items_;
};

} // namespace errands
