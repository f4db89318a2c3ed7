/*
 * Togglers made here are reached only through the base interface and share one flip counter, which
 * the caller resets before a run and reads after it.
 */
#include "BareToggler.h"

namespace errands::bench {
namespace {

std::uint64_t toggles = 0;

class BareToggler final : public BareUpdatable {
public:
    explicit BareToggler(double start) : t(start) {}

    void update(float dt) override {
        t += dt;
        if (t >= 1) {
            // Keeps the remainder: 1.01 continues as 0.01.
            t -= 1;
            flag = !flag;
            ++toggles;
        }
    }

private:
    double t = 0;
    bool flag = false;
};

} // namespace

std::unique_ptr<BareUpdatable> makeBareToggler(double t) {
    return std::make_unique<BareToggler>(t);
}

std::uint64_t bareToggles() {
    return toggles;
}

void resetBareToggles() {
    toggles = 0;
}

} // namespace errands::bench
