/*
 * Checks a Trails component that moves one light along a row of steps, two sprites to a step.
 * loadTrail builds the row from a list of colours, and alphas turns the brightness of all sprites
 * into a short string, so a test can compare whole patterns after each half second. The checks
 * cover the order of the light, the colour it leaves behind and a restart after disabling.
 */
#include "support/EngineFixture.h"

#include "platform/graphics/Renderers.h"
#include "player/PlayerTypes.h"

#include <nlohmann/json.hpp>

namespace errands::testing {
namespace {

// A trail whose steps have first sprites of different colours.
class TrailsTest : public EngineFixture {
protected:
    TrailsTest() { registerPlayerTypes(TypeRegistry::global()); }

    void loadTrail(const std::vector<Color>& stepColours) {
        nlohmann::json steps = nlohmann::json::array();
        for (std::size_t k = 0; k < stepColours.size(); ++k) {
            const Color& c = stepColours[k];
            auto sprite = [&](const char* name, nlohmann::json colour) {
                return nlohmann::json{{"name", name},
                                      {"components", {{{"type", "SpriteRenderer"}, {"color", colour}}}}};
            };
            // Sprite B starts grey, so a test can tell that the component has given it the colour
            // of sprite A.
            steps.push_back({{"name", "Step" + std::to_string(k)},
                             {"children", {sprite("A", {c.r, c.g, c.b, c.a}), sprite("B", {0.5, 0.5, 0.5, 1})}}});
        }
        nlohmann::json scene = {
            {"objects", {{{"name", "Trail"}, {"components", {{{"type", "Trails"}}}}, {"children", steps}}}}};
        addScene("S", scene.dump());
        loadNow("S");
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
    Color colour(int step, int which) {
        return object("Trail").child(step)->child(which)->getComponent<SpriteRenderer>()->color;
    }
    // "1" for a lit sprite, "." for a dim one, step by step.
    std::string alphas() {
        // Two characters per step, so three steps give six. The comparison with 1 and 0.6 is
        // exact, and any other alpha becomes "?", which no expected pattern contains.
        std::string out;
        for (int k = 0; k < object("Trail").childCount(); ++k) {
            for (int w = 0; w < 2; ++w) {
                const float a = colour(k, w).a;
                out += a == 1.0f ? '1' : a == 0.6f ? '.' : '?';
            }
        }
        return out;
    }
};

TEST_F(TrailsTest, aOneStepTrailLightsItsFirstThenItsSecondThenItsFirstSpriteAgain) {
    // The alpha of 0.3 must not survive: the component sets 1 or 0.6 itself.
    loadTrail({{0.2f, 0.4f, 0.8f, 0.3f}});
    EXPECT_EQ(alphas(), "1.") << "lit at once when enabled";
    EXPECT_EQ(colour(0, 1), (Color{0.2f, 0.4f, 0.8f, 0.6f})) << "both sprites of a step take its first colour";
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        // Half a second is one move of the light, so each frame here yields one pattern.
        frames(1, 0.5f);
        seen.push_back(alphas());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".1", "1.", ".1", "1.", ".1"}));
}

TEST_F(TrailsTest, theLightCirclesTheRowCarryingTheFirstStepsColour) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    loadTrail({red, green, blue});
    EXPECT_EQ(alphas(), "1.....");
    EXPECT_EQ(colour(1, 0), (Color{0, 1, 0, 0.6f})) << "dimmed in its own colour until the light passes";
    std::vector<std::string> seen;
    // Six moves are a full lap over three steps of two sprites, and the last one is back at the
    // start.
    for (int i = 0; i < 6; ++i) {
        frames(1, 0.5f);
        seen.push_back(alphas());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".1....", "..1...", "...1..", "....1.", ".....1", "1....."}));
    // After the lap all sprites are red, the green and blue of the other steps having been
    // overwritten as the light passed.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(colour(k, 0), (Color{1, 0, 0, k == 0 ? 1.0f : 0.6f})) << k;
        EXPECT_EQ(colour(k, 1), (Color{1, 0, 0, 0.6f})) << k;
    }
}

TEST_F(TrailsTest, enablingAgainStartsOverFromStepZeroWithOneLightOnly) {
    loadTrail({{1, 0, 0, 1}, {0, 1, 0, 1}});
    // Three moves from sprite 0 reach sprite 3, the second one of step 1.
    frames(3, 0.5f);
    EXPECT_EQ(alphas(), "...1");
    // The scene gives Trail a single component, so the first in the list is the Trails.
    auto* trails = object("Trail").components().front().get();
    trails->setEnabled(false);
    frames(1, 0.5f);
    trails->setEnabled(true);
    // No frame has passed since enabling, so the restart itself must reset the pattern.
    EXPECT_EQ(alphas(), "1...");
    frames(1, 0.5f);
    EXPECT_EQ(alphas(), ".1..") << "the first light was ended, so one sprite is lit";
}

} // namespace
} // namespace errands::testing
