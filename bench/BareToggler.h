#pragma once

#include <cstdint>
#include <memory>

namespace errands::bench {

// Scenario A's limit: the same toggle work on heap objects called through a virtual update(), with no engine
// around them. The class is defined in its own file so that the loop calling it cannot see it: with it in view,
// the compiler turns the calls into inlined code and the "limit" stops being a virtual call.
class BareUpdatable {
public:
    virtual ~BareUpdatable() = default;
    virtual void update(float dt) = 0;
};

std::unique_ptr<BareUpdatable> makeBareToggler(double t);
std::uint64_t bareToggles();
void resetBareToggles();

} // namespace errands::bench
