/*
 * Checks that an object with a ParticleDestroyer is removed one second after its own first frame,
 * whether or not its particles are still playing. Both tests pin the moment to a single frame of
 * 1/60 s: the object is there after 60 frames and gone after the 61st.
 */
#include "support/EngineFixture.h"

#include "platform/graphics/ParticleEffect.h"
#include "player/PlayerTypes.h"

namespace errands::testing {
namespace {

class ParticleDestroyerTest : public EngineFixture {
protected:
    ParticleDestroyerTest() { registerPlayerTypes(TypeRegistry::global()); }
};

TEST_F(ParticleDestroyerTest, theEffectIsGoneOneSecondAfterItsFirstFrameWhileItsParticlesStillPlay) {
    addScene("S", R"({"objects": [{"name": "Sparkle", "components": [
        {"type": "ParticleEffect", "loop": true}, {"type": "ParticleDestroyer"}]}]})");
    loadNow("S");
    frames(1); // its first frame, at 1/60 s
    frames(59);
    ASSERT_NE(engine.findPath("Sparkle"), nullptr);
    EXPECT_TRUE(component<ParticleEffect>("Sparkle").isPlaying());
    frames(1); // 1.0 s after the first frame
    EXPECT_EQ(engine.findPath("Sparkle"), nullptr);
}

TEST_F(ParticleDestroyerTest, theSecondIsCountedFromTheFirstFrameNotFromTheLoad) {
    addScene("S", R"({"objects": [{"name": "Puff", "active": false, "components": [{"type": "ParticleDestroyer"}]}]})");
    loadNow("S");
    // Two seconds spent inactive must not count towards the one second.
    frames(120);
    object("Puff").setActive(true);
    frames(60);
    ASSERT_NE(engine.findPath("Puff"), nullptr);
    frames(1);
    EXPECT_EQ(engine.findPath("Puff"), nullptr);
}

} // namespace
} // namespace errands::testing
