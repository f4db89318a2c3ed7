/*
 * Checks how a Rotator turns an object, given a curve, a speed and a starting rotation. Each test
 * has loadRotator write a one-object scene as text and load it, advances frames of a chosen
 * length, then reads the heading back with yaw. Headings go through expectAngle, because the same
 * direction can come back as a different number of degrees.
 */
#include "support/EngineFixture.h"

#include "player/PlayerTypes.h"

#include <cmath>

namespace errands::testing {
namespace {

class RotatorTest : public EngineFixture {
protected:
    RotatorTest() { registerPlayerTypes(TypeRegistry::global()); }

    void loadRotator(const std::string& curve, float speed, const std::string& rotation = "[0, 0, 0]") {
        addScene("S", R"({"objects": [{"name": "Fan", "rotation": )" + rotation +
                          R"(, "components": [{"type": "Rotator", "speed": )" + std::to_string(speed) +
                          R"(, "curve": )" + curve + "}]}]}");
        loadNow("S");
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
    float yaw() { return object("Fan").eulerAngles().y; }
};

// Angles compared on the circle.
void expectAngle(float actual, float expected) {
    // The remainder lies between -180 and 180, so 359.995 against 0 gives -0.005 and passes where
    // plain subtraction would give almost 360.
    const float d = std::remainder(actual - expected, 360.0f);
    EXPECT_NEAR(d, 0.0f, 1e-2f) << actual << " vs " << expected;
}

TEST_F(RotatorTest, aConstantCurveTurnsByItsValueTimesSpeedEveryFrameWhateverTheFrameTime) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        loadRotator("2", 1.5f);
        // The curve value 2 times speed 1.5 is 3 degrees a frame, so 15 after five frames at
        // either frame time.
        for (int i = 1; i <= 5; ++i) {
            frames(1, dt);
            expectAngle(yaw(), 3.0f * static_cast<float>(i));
        }
    }
}

TEST_F(RotatorTest, theTiltIsRemovedInTheFirstFrameAndTheYawKept) {
    loadRotator("1", 10, "[30, 40, 20]");
    frames(1);
    const Vec3 e = object("Fan").eulerAngles();
    expectAngle(e.x, 0);
    expectAngle(e.z, 0);
    // The starting yaw of 40 plus one frame of 1 times 10.
    expectAngle(e.y, 50);
    EXPECT_TRUE(nearlyEqual(object("Fan").up(), Vec3::up()));
}

TEST_F(RotatorTest, theTurnFollowsTheCurveAtTheTimeTheRotatorHasRun) {
    struct Case {
        const char* curve;
        float turnInFrameTwo; // the curve at 1.0 s
    };
    // Frames of 0.5 s: the curve is read at 0.5 s, then 1.0 s.
    for (const Case c :
         {Case{"[[0, 0], [2, 4]]", 2.0f}, Case{R"({"keys": [[0, 0], [2, 4]], "interpolation": "smooth"})", 2.0f},
          Case{R"({"keys": [[0, 0], [4, 4]], "interpolation": "smooth"})", 0.625f}}) {
        loadRotator(c.curve, 1);
        frames(1, 0.5f);
        const float first = yaw();
        frames(1, 0.5f);
        // The first frame has already turned the object, so only the difference belongs to the
        // second. Smooth at a quarter of the way is 3/16 - 2/64 = 0.15625, times 4 is 0.625; at
        // half way, linear and smooth both give 2.
        expectAngle(yaw() - first, c.turnInFrameTwo);
    }
}

} // namespace
} // namespace errands::testing
